// The table a benchmark prints after its runs: for each case and size the
// CPU time of one call, its growth against n log n from the size before
// (growth = (t(n) / t(m)) / ((n log n) / (m log m)); about 1 or below is
// n log n or better), where counted how many of the loops it gave are
// closed, and where the case has a goal the goal and whether the time meets
// it.
//
// A run enters the table when it has the counter "segments" (its n). Its
// time is the counter "ms" when it has one (the least time of one call that
// the benchmark measured itself), else the CPU time per iteration; a
// repeated case counts by its "least" aggregate. The counters "loops" and
// "closed" fill the closed-loops column.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

// The least of a case's repetitions (for ComputeStatistics).
inline double Least(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// The nearest power of ten of a segment count: the size a case was asked
// for, as shapes have a few segments more or less than asked.
inline int64_t NominalSize(int64_t segments)
{
    if (segments <= 0)
        return 0;
    return static_cast<int64_t>(std::pow(10.0, std::round(std::log10(static_cast<double>(segments)))));
}

class GrowthTable : public benchmark::ConsoleReporter {
public:
    // The goal of a case (its function name) at a segment count in CPU ms,
    // or 0 for none.
    using GoalOf = std::function<double(const std::string& name, int64_t segments)>;

    explicit GrowthTable(GoalOf goal) : m_goal(std::move(goal)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool least = run.run_type == Run::RT_Aggregate && run.aggregate_name == "least";
            const auto segments = run.counters.find("segments");
            if (run.error_occurred || !(single || least) || segments == run.counters.end())
                continue;
            const auto ms = run.counters.find("ms");
            const auto loops = run.counters.find("loops"), closed = run.counters.find("closed");
            const bool counted = loops != run.counters.end() && closed != run.counters.end();
            // The time unit of a case without "ms" is milliseconds.
            m_cases[run.run_name.function_name].push_back(
                {static_cast<int64_t>(segments->second.value),
                 ms != run.counters.end() ? ms->second.value : run.GetAdjustedCPUTime(),
                 counted ? static_cast<int>(loops->second.value) : -1,
                 counted ? static_cast<int>(closed->second.value) : -1});
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-26s %9s %12s %8s %12s %13s\n", "case", "segments", "cpu ms", "growth", "closed loops",
                    "goal ms");
        int open = 0, goals = 0, met = 0;
        for (auto& [name, sizes] : m_cases) {
            // Interleaved repetitions report the sizes of a case in any order.
            std::sort(sizes.begin(), sizes.end(), [](const Size& a, const Size& b) { return a.n < b.n; });
            for (size_t k = 0; k < sizes.size(); ++k) {
                std::printf("%-26s %9lld %12.2f", name.c_str(), static_cast<long long>(sizes[k].n), sizes[k].ms);
                if (k > 0 && sizes[k - 1].ms > 0.0 && sizes[k - 1].n > 1) {
                    const double n = static_cast<double>(sizes[k].n), m = static_cast<double>(sizes[k - 1].n);
                    std::printf(" %8.2f", (sizes[k].ms / sizes[k - 1].ms) / ((n * std::log(n)) / (m * std::log(m))));
                } else {
                    std::printf(" %8s", "");
                }
                if (sizes[k].loops >= 0) {
                    std::printf(" %5d of %-4d%s", sizes[k].closed, sizes[k].loops,
                                sizes[k].closed < sizes[k].loops ? " OPEN" : "     ");
                    open += sizes[k].loops - sizes[k].closed;
                } else {
                    std::printf(" %12s", "");
                }
                if (const double goal = m_goal ? m_goal(name, sizes[k].n) : 0.0; goal > 0.0) {
                    const bool meets = sizes[k].ms <= goal;
                    std::printf(" %8.2f %s", goal, meets ? "met" : "MISSED");
                    ++goals;
                    met += meets;
                }
                std::printf("\n");
            }
        }
        std::printf("growth: time ratio over the n log n ratio from the size before (1 = n log n)\n");
        std::printf("closed loops: of the loops one call gave, those that end where they start; %d open\n", open);
        std::printf("goal ms: the time a case should take on the goals' machine class; %d of %d met\n", met, goals);
    }

private:
    struct Size {
        int64_t n;
        double ms;
        int loops;  // -1: not counted
        int closed;
    };
    GoalOf m_goal;
    std::map<std::string, std::vector<Size>> m_cases;
};

} // namespace benchsupport
