// How long a benchmark row runs. A full run (by hand) takes the times and
// repetitions each row asks for. The smoke run that CI makes
// (tools/bench_smoke.sh sets NUVEX_BENCH_SMOKE=1) only shows that every row
// still builds, runs and passes its own checks: each row then runs once, as
// briefly as the library allows, and no time it reports means anything.
#pragma once

#include <cstdlib>

namespace benchsupport {

inline bool SmokeRun()
{
    static const bool smoke = [] {
        const char* value = std::getenv("NUVEX_BENCH_SMOKE");
        return value != nullptr && *value != '\0' && *value != '0';
    }();
    return smoke;
}

// The least time a row runs (for MinTime).
inline double MinSeconds(double seconds) { return SmokeRun() ? 1e-6 : seconds; }
// The warm-up before a row's timed runs (for MinWarmUpTime).
inline double WarmUpSeconds(double seconds) { return SmokeRun() ? 0.0 : seconds; }
// How often a row is repeated (for Repetitions and Iterations).
inline int Repeats(int count) { return SmokeRun() ? 1 : count; }

} // namespace benchsupport
