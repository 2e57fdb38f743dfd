// Contour and pocket toolpaths of three parts at 100, 1 000, 10 000 and
// 100 000 boundary segments in all:
// - Gear: a gear-shaped boundary with four gear-shaped islands. The part
//   keeps its size as the segment count grows, so the times show how the
//   toolpaths grow with the boundary's detail rather than its area. From
//   about 2 000 segments on the teeth are finer than the tool radius, so each
//   offset by the tool radius spans many teeth: 10 000 is the first size of
//   that regime and 100 000 shows how it grows within it.
// - Polygon: the gear part's layout with jagged star polygons (lines only,
//   their corners 5 % in or out of the round) in place of the gears.
// - Field: a gear-shaped boundary round a square field of small gear-shaped
//   islands, one per 24 segments of the part's half; the field keeps its
//   spacing, so the part's area, its islands and its passes grow with the
//   segment count (the nesting, merging, cutting and linking of many
//   islands).
// And the merging of island outlines alone: a row of 100, 1 000 and 10 000
// islands each overlapping the next, which unite into one outline.
//
// Each row reports the least processor time of one computation over its
// iterations ("ms"; at least kMinSeconds of runs per row, so that other work
// on the machine does not pass for growth) and, from the second size
// on, "growth_vs_nlogn": the time's growth from the previous size over the
// growth of n log n (1 or less: no worse than n log n).
//
// The pocket rows of the gear and polygon parts at 100 and 1 000 segments
// also report their goal ("goal_ms": CPU ms on a machine of the class the
// goals were set on: seven tenths of what they took there before their
// fixed cost was taken down, the gear part's 2.17 and 14.7 ms, the polygon
// part's 1.97 and 12.1) and "goal_met" (1: the time meets it). After
// the runs a table (bench/support/growth_table.h) gives every case's time by
// size beside its goal, and its growth against n log n from the size
// before: the 100 000 row's is the growth from 10 000 to 100 000.
//
// Baseline, in the same run: the pocket of the same part with every arc
// approximated by chords within 0.001, cleared by repeated plain offsets of
// the boundary (inwards) and the islands (outwards) by the tool radius plus
// whole step-overs, the grown islands cut out of each ring, until the
// boundary's offset vanishes. The pocket rows report the baseline's time
// ("baseline_ms") and its ratio over theirs ("baseline_ratio", above 1: our
// pocket is faster). The baseline runs up to kLargestBaseline segments: at
// 10 000 its plain offsets of the chords take many minutes per pocket.
//
// With --digest the program times nothing: it computes every case once and
// prints per case a hash of what it made (see PrintDigests), so that two
// builds that must make the same toolpaths are compared with diff.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <string>

#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/pocketfeature.h"
#include "addins/milling/features/tests/movedigest.h"
#include "addins/milling/features/toolpathsteps.h"
#include "addins/milling/geometry/tests/shapes.h"
#include "bench/support/growth_table.h"
#include "bench/support/run_length.h"

namespace {

using Chains = std::vector<std::unique_ptr<CCurveList>>;

constexpr double kPartRadius = 60.0;   // root radius of the boundary gear
constexpr double kIslandRadius = 8.0;  // root radius of each island gear
constexpr double kIslandCentre = 30.0; // islands at (+-30, +-30)
constexpr double kToolDiameter = 4.0;
constexpr double kRadialStepPercent = 40.0;
constexpr double kChordTolerance = 0.001;
constexpr int kLargestBaseline = 1000;
constexpr double kMinSeconds = 2.0;
constexpr int kFieldIslandSegments = 24; // six teeth
constexpr double kFieldIslandRadius = 2.5;
constexpr double kFieldSpacing = 12.0;
constexpr double kFieldMargin = 8.0;

// A gear of about `segments` segments (four per tooth, at least three teeth)
// with the given root radius, centred at c.
std::unique_ptr<CCurveList> GearAt(int segments, double rootRadius, const CPoint2D& c)
{
    const int teeth = std::max(3, segments / 4);
    return shapes::Moved(shapes::Gear(teeth, 1.5 * rootRadius / teeth), c);
}

// The part: 60 % of the segments on the boundary, 10 % on each island.
Chains Part(int segments)
{
    Chains part;
    part.push_back(GearAt(segments * 6 / 10, kPartRadius, {0, 0}));
    for (const CPoint2D& c : {CPoint2D(kIslandCentre, kIslandCentre), CPoint2D(-kIslandCentre, kIslandCentre),
                             CPoint2D(-kIslandCentre, -kIslandCentre), CPoint2D(kIslandCentre, -kIslandCentre)})
        part.push_back(GearAt(segments / 10, kIslandRadius, c));
    return part;
}

// The polygon part: the gear part's layout with star polygons of as many
// segments, their corners drawn 5 % in or out of the gears' root radii.
Chains PolygonPart(int segments)
{
    std::mt19937 random(1234);
    auto star = [&](int n, double radius, const CPoint2D& c) {
        return shapes::RandomStar(random, std::max(3, n), 0.95 * radius, 1.05 * radius, c);
    };
    Chains part;
    part.push_back(star(segments * 6 / 10, kPartRadius, {0, 0}));
    for (const CPoint2D& c : {CPoint2D(kIslandCentre, kIslandCentre), CPoint2D(-kIslandCentre, kIslandCentre),
                             CPoint2D(-kIslandCentre, -kIslandCentre), CPoint2D(kIslandCentre, -kIslandCentre)})
        part.push_back(star(segments / 10, kIslandRadius, c));
    return part;
}

// The field part: half the segments on the boundary, the rest on islands of
// kFieldIslandSegments each, in a square grid at kFieldSpacing.
Chains FieldPart(int segments)
{
    const int islands = std::max(1, segments / 2 / kFieldIslandSegments);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(islands))));
    const double half = kFieldSpacing * (side - 1) / 2.0;
    Chains part;
    part.push_back(GearAt(segments / 2, half * std::sqrt(2.0) + kFieldIslandRadius + kFieldMargin, {0, 0}));
    for (int k = 0; k < islands; ++k) {
        const CPoint2D c(-half + kFieldSpacing * (k % side), -half + kFieldSpacing * (k / side));
        part.push_back(GearAt(kFieldIslandSegments, kFieldIslandRadius, c));
    }
    return part;
}

// The time of one computation per part and size, and its growth over the
// growth of n log n from the previous size of the same row family.
void ReportGrowth(benchmark::State& state, const std::string& family, double n, double seconds)
{
    static std::map<std::string, std::map<double, double>> times; // family: n -> seconds
    state.counters["ms"] = seconds * 1e3;
    std::map<double, double>& sizes = times[family];
    auto below = sizes.lower_bound(n);
    if (below != sizes.begin()) {
        --below;
        const auto [n0, t0] = *below;
        if (t0 > 0.0 && n0 > 1.0)
            state.counters["growth_vs_nlogn"] = (seconds / t0) / ((n * std::log(n)) / (n0 * std::log(n0)));
    }
    sizes[n] = seconds;
}

int SegmentCount(const Chains& chains)
{
    int n = 0;
    for (const auto& c : chains)
        n += c->GetCount();
    return n;
}

// The chain with every arc replaced by chords within the chord tolerance.
std::unique_ptr<CCurveList> Polygonized(const CCurveList& chain)
{
    auto out = std::make_unique<CCurveList>();
    for (const auto& s : chain.segments) {
        if (s->GetType() != kSegmentTypeArc) {
            out->Append(s->Clone(0));
            continue;
        }
        const auto& arc = static_cast<const CArcSegment2D&>(*s);
        const double maxAngle = 2.0 * std::acos(std::max(-1.0, 1.0 - kChordTolerance / arc.radius));
        const double sweep = arc.SweepAngle();
        const int pieces = std::max(1, static_cast<int>(std::ceil(sweep / maxAngle)));
        const CPoint2D start = arc.GetStartPoint() - arc.centre;
        const double a0 = std::atan2(start.y, start.x);
        const double sign = arc.ccw ? 1.0 : -1.0;
        CPoint2D from = arc.GetStartPoint();
        for (int k = 1; k <= pieces; ++k) {
            const double a = a0 + sign * sweep * k / pieces;
            const CPoint2D to =
                k == pieces ? arc.GetEndPoint() : arc.centre + CPoint2D(std::cos(a), std::sin(a)) * arc.radius;
            out->Append(std::make_unique<CLineSegment2D>(from, to));
            from = to;
        }
    }
    out->IsClockwise(0);
    return out;
}

// Closed offsets of the chain with its own orientation.
Chains PlainOffset(const CCurveList& chain, double distance, int side)
{
    Chains results, kept;
    chain.Offset(distance, side, results, 0, 0.0, 0, 0.0);
    for (auto& r : results)
        if (r->GetCount() > 0 && r->IsClosed() && r->IsClockwise(0) == chain.clockwise)
            kept.push_back(std::move(r));
    return kept;
}

// The baseline pocket: returns the number of rings cut at one level.
int BaselinePocket(const Chains& polygons)
{
    const double radius = kToolDiameter / 2.0;
    const double step = kToolDiameter * kRadialStepPercent / 100.0;
    int rings = 0;
    for (double d = radius;; d += step) {
        Chains boundary = PlainOffset(*polygons[0], d, polygons[0]->clockwise);
        if (boundary.empty())
            break;
        for (size_t i = 1; i < polygons.size(); ++i) {
            for (auto& grown : PlainOffset(*polygons[i], d, polygons[i]->clockwise ? 0 : 1)) {
                Chains next;
                for (auto& ring : boundary) {
                    Chains pieces;
                    if (ring->Combine(*grown, CombineMode::Difference, pieces) < 0) {
                        if (!grown->ContainsList(*ring, 0))
                            next.push_back(std::move(ring));
                        continue;
                    }
                    for (auto& p : pieces)
                        if (p->GetCount() > 0 && p->IsClosed()) {
                            p->IsClockwise(0);
                            next.push_back(std::move(p));
                        }
                }
                boundary = std::move(next);
            }
        }
        rings += static_cast<int>(boundary.size());
    }
    return rings;
}

CMillingParams Params()
{
    CMillingParams p;
    p.zTop = 0.0;
    p.zBottom = 0.0;
    p.zSafePlane = 10.0;
    p.zEngage = 1.0;
    p.tool.diameter = kToolDiameter;
    p.tool.radialStep = kRadialStepPercent;
    p.tool.verticalStep = 1.0;
    return p;
}

template <typename Run>
// Processor time of the run: the computations are single-threaded, and the
// processor time does not count what other programs on the machine take.
double SecondsOf(Run&& run)
{
    const std::clock_t start = std::clock();
    run();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

double BaselineSeconds(const Chains& part)
{
    Chains polygons;
    for (const auto& c : part)
        polygons.push_back(Polygonized(*c));
    return SecondsOf([&] { benchmark::DoNotOptimize(BaselinePocket(polygons)); });
}

// The goal of a case at a size in CPU ms, or 0 for none: pockets of the
// gear part within 1.52 ms at 100 segments and 10.3 ms at 1 000, of the
// polygon part within 1.38 and 8.47 ms.
double GoalOf(const std::string& family, int64_t segments)
{
    const int64_t n = benchsupport::NominalSize(segments);
    if (family == "PocketGear")
        return n == 100 ? 1.52 : n == 1000 ? 10.3 : 0.0;
    if (family == "PocketPolygon")
        return n == 100 ? 1.38 : n == 1000 ? 8.47 : 0.0;
    return 0.0;
}

template <typename Feature>
void Toolpath(benchmark::State& state, const char* family, Chains (*make)(int), bool pocket)
{
    const Chains part = make(static_cast<int>(state.range(0)));
    size_t moves = 0;
    double seconds = -1.0;
    for (auto _ : state) {
        Feature f;
        const double once = SecondsOf([&] {
            if (!f.ComputeFromContours(part, Params(), nullptr).ok())
                state.SkipWithError("toolpath failed");
        });
        seconds = seconds < 0.0 ? once : std::min(seconds, once);
        moves = f.Moves().size();
    }
    const int n = SegmentCount(part);
    state.SetComplexityN(n);
    state.counters["segments"] = n;
    state.counters["islands"] = static_cast<double>(part.size() - 1);
    state.counters["moves"] = static_cast<double>(moves);
    ReportGrowth(state, family, n, seconds);
    if (const double goal = GoalOf(family, n); goal > 0.0) {
        state.counters["goal_ms"] = goal;
        state.counters["goal_met"] = seconds * 1e3 <= goal ? 1.0 : 0.0;
    }
    if (pocket && state.range(0) <= kLargestBaseline) {
        const double baseline = BaselineSeconds(part);
        state.counters["baseline_ms"] = baseline * 1e3;
        state.counters["baseline_ratio"] = baseline / seconds;
    }
}

void ContourGear(benchmark::State& state) { Toolpath<CContourFeature>(state, "ContourGear", Part, false); }
void PocketGear(benchmark::State& state) { Toolpath<CPocketFeature>(state, "PocketGear", Part, true); }
void ContourPolygon(benchmark::State& state)
{
    Toolpath<CContourFeature>(state, "ContourPolygon", PolygonPart, false);
}
void PocketPolygon(benchmark::State& state) { Toolpath<CPocketFeature>(state, "PocketPolygon", PolygonPart, true); }
void ContourField(benchmark::State& state) { Toolpath<CContourFeature>(state, "ContourField", FieldPart, false); }
void PocketField(benchmark::State& state) { Toolpath<CPocketFeature>(state, "PocketField", FieldPart, true); }

// Merging the grown outlines of a row of k islands that each overlap the
// next (circles of radius 1 at a spacing of 1.5): one outline in the end.
void MergeRow(benchmark::State& state)
{
    const int k = static_cast<int>(state.range(0));
    auto row = [k] {
        Chains islands;
        for (int i = 0; i < k; ++i) {
            islands.push_back(shapes::Circle(1.5 * i, (i % 2) * 0.5, 1.0));
            islands.back()->IsClockwise(0);
        }
        return islands;
    };
    double seconds = -1.0;
    size_t outlines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Chains islands = row(), holes;
        state.ResumeTiming();
        const double once = SecondsOf([&] { toolpath::MergeIslands(islands, holes); });
        seconds = seconds < 0.0 ? once : std::min(seconds, once);
        outlines = islands.size();
    }
    state.counters["islands"] = k;
    state.counters["segments"] = k; // one circle each
    state.counters["outlines"] = static_cast<double>(outlines);
    ReportGrowth(state, "MergeRow", k, seconds);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
        ->MinTime(benchsupport::MinSeconds(kMinSeconds))->Complexity();
    // With --benchmark_repetitions the table counts the least repetition.
    b->ComputeStatistics("least", benchsupport::Least);
}

BENCHMARK(ContourGear)->Apply(Sizes);
BENCHMARK(PocketGear)->Apply(Sizes);
BENCHMARK(ContourPolygon)->Apply(Sizes);
BENCHMARK(PocketPolygon)->Apply(Sizes);
BENCHMARK(ContourField)->Apply(Sizes);
BENCHMARK(PocketField)->Apply(Sizes);
BENCHMARK(MergeRow)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(benchsupport::MinSeconds(kMinSeconds))
    ->ComputeStatistics("least", benchsupport::Least);

using movedigest::DigestOf;

template <typename Feature>
void PrintToolpathDigest(const char* family, Chains (*make)(int), int size)
{
    const Chains part = make(size);
    Feature f;
    const bool ok = f.ComputeFromContours(part, Params(), nullptr).ok();
    std::printf("%s/%d %s moves %zu digest %016llx\n", family, size, ok ? "ok" : "failed", f.Moves().size(),
                static_cast<unsigned long long>(DigestOf(f.Moves())));
    std::fflush(stdout);
}

// Computes every case once, in the order of the timed rows, and prints one
// line per case: its name and size, whether it succeeded, how many moves or
// outlines it made and the hash of them (every move's kind and the bits of
// every number). Sizes above `largest` are left out.
void PrintDigests(int largest)
{
    for (const int size : {100, 1000, 10000, 100000}) {
        if (size > largest)
            continue;
        PrintToolpathDigest<CContourFeature>("ContourGear", Part, size);
        PrintToolpathDigest<CPocketFeature>("PocketGear", Part, size);
        PrintToolpathDigest<CContourFeature>("ContourPolygon", PolygonPart, size);
        PrintToolpathDigest<CPocketFeature>("PocketPolygon", PolygonPart, size);
        PrintToolpathDigest<CContourFeature>("ContourField", FieldPart, size);
        PrintToolpathDigest<CPocketFeature>("PocketField", FieldPart, size);
    }
    for (const int k : {100, 1000, 10000}) {
        if (k > largest)
            continue;
        Chains islands, holes;
        for (int i = 0; i < k; ++i) {
            islands.push_back(shapes::Circle(1.5 * i, (i % 2) * 0.5, 1.0));
            islands.back()->IsClockwise(0);
        }
        toolpath::MergeIslands(islands, holes);
        std::printf("MergeRow/%d outlines %zu holes %zu digest %016llx\n", k, islands.size(), holes.size(),
                    static_cast<unsigned long long>(DigestOf(islands) ^ (DigestOf(holes) * 31)));
        std::fflush(stdout);
    }
}

void PrintHelp()
{
    benchmark::PrintDefaultHelp();
    std::fprintf(stdout,
                 "  [--digest[=<largest size>]]\n"
                 "          Time nothing: compute every case once and print per case its name and size,\n"
                 "          whether it succeeded, its move count and a hash of all its moves (each move's\n"
                 "          kind and the bits of every number), MergeRow cases a hash of the merged outlines.\n"
                 "          Two builds make the same toolpaths to the bit when their outputs are the same\n"
                 "          (compare with diff). Sizes above <largest size> are left out.\n");
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--digest") == 0) {
            PrintDigests(100000);
            return 0;
        }
        if (std::strncmp(arg, "--digest=", 9) == 0) {
            char* end = nullptr;
            const long largest = std::strtol(arg + 9, &end, 10);
            if (end == arg + 9 || *end != '\0' || largest <= 0) {
                std::fprintf(stderr, "milling_bench: --digest= takes a positive size, not \"%s\"\n", arg + 9);
                return 1;
            }
            PrintDigests(static_cast<int>(std::min(largest, 100000L)));
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv, PrintHelp);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchsupport::GrowthTable reporter(GoalOf);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
