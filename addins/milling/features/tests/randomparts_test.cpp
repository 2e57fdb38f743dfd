// A seeded random search of parts as people draw them: a rectangular or a
// round boundary with up to 12 islands that do not overlap (circles of one
// arc or two, some clockwise, rectangles, regular polygons, rounded
// rectangles), placed anywhere or on a grid of round numbers (whole
// coordinates, radii in steps of 0.5), a tool of radius 0.5 to 5 in steps of
// 0.5, an allowance of 0 or 0.5 and a step-over of 40, 55 or 70 %. Each part
// is machined as drawn, with its contours shuffled, and turned by a random
// angle, as a pocket and as an inside contour, and every toolpath checked
// from its moves (machining_case.h: clearance by exact distances, coverage
// or trace, the links at depth among the cutting moves, the program read
// back).
//
// CI runs the parts of kCheckedSeeds. NUVEX_RANDOM_PARTS=n runs n parts from
// the seed NUVEX_RANDOM_SEED on (1 unless given) instead, as a long check of
// its own:
//   NUVEX_RANDOM_PARTS=20000 NUVEX_RANDOM_SEED=1 build/tests/millfeatures_tests --gtest_filter='RandomParts.*'
// Every failing toolpath is printed as a row of toolpathfaults_test.cpp
// (RandomPartJobs), and the failing seeds at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <random>
#include <set>
#include <sstream>

#include "addins/milling/features/tests/entitycomponentdocument.h"
#include "addins/milling/features/tests/machining_case.h"
#include "addins/milling/features/tests/toolpathtestsupport.h"

namespace {

using namespace machiningcase;
using namespace shapes;

// Seeds whose parts CI machines. The seeds of the long check (seeds 1000
// to 6999) whose parts the kernel still machines wrong are known: the long
// check marks them so among the failing seeds, and each goes into CI, or
// its row into the fault table, once its fault is mended.
const unsigned kCheckedSeeds[] = {1, 2, 3, 4, 1166, 1221, 2047, 2447, 3159, 3431, 4581, 6495};
const std::set<unsigned> kKnownFailingSeeds = {};

// The shortest text that reads back as the very number.
std::string Number(double v)
{
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, v);
    return std::string(text, written.ptr);
}

// One contour of a part: what it is and its numbers, so that it can be
// made and written as the call of the shared shapes that makes it.
struct Outline {
    enum Kind { Rectangle, OneArcCircle, TwoArcCircle, RoundedRectangle, RegularPolygon } kind = Rectangle;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0; // corners; a circle's or a polygon's centre in x0, y0
    double r = 0;                          // radius of a circle, a polygon or a rounded corner
    int corners = 0;                       // of a polygon
    double startRad = 0;                   // of a polygon's first corner
    bool ccw = true;

    std::unique_ptr<CCurveList> Make() const
    {
        switch (kind) {
        case Rectangle: return Rect(x0, y0, x1, y1, ccw);
        case OneArcCircle: return Circle(x0, y0, r, ccw);
        case TwoArcCircle: return shapes::TwoArcCircle(x0, y0, r, ccw);
        case RoundedRectangle: return RoundedRect(x0, y0, x1, y1, r);
        case RegularPolygon: return shapes::RegularPolygon({x0, y0}, r, corners, startRad, ccw);
        }
        return nullptr;
    }

    std::string Text() const
    {
        const std::string sense = ccw ? "" : ", false";
        switch (kind) {
        case Rectangle: return "Rect(" + Number(x0) + ", " + Number(y0) + ", " + Number(x1) + ", " + Number(y1) + sense + ")";
        case OneArcCircle: return "Circle(" + Number(x0) + ", " + Number(y0) + ", " + Number(r) + sense + ")";
        case TwoArcCircle: return "TwoArcCircle(" + Number(x0) + ", " + Number(y0) + ", " + Number(r) + sense + ")";
        case RoundedRectangle:
            return "RoundedRect(" + Number(x0) + ", " + Number(y0) + ", " + Number(x1) + ", " + Number(y1) + ", " +
                   Number(r) + ")";
        case RegularPolygon:
            return "RegularPolygon({" + Number(x0) + ", " + Number(y0) + "}, " + Number(r) + ", " +
                   std::to_string(corners) + ", " + Number(startRad) + (ccw ? "" : ", false") + ")";
        }
        return {};
    }

    // The box round it (a polygon's by its corners).
    void Box(double& minX, double& minY, double& maxX, double& maxY) const
    {
        if (kind == Rectangle || kind == RoundedRectangle) {
            minX = std::min(x0, x1), maxX = std::max(x0, x1), minY = std::min(y0, y1), maxY = std::max(y0, y1);
            return;
        }
        minX = x0 - r, maxX = x0 + r, minY = y0 - r, maxY = y0 + r;
        if (kind == RegularPolygon) {
            minX = minY = 1e300, maxX = maxY = -1e300;
            for (int k = 0; k < corners; ++k) {
                const double a = startRad + 2.0 * kPi * k / corners;
                minX = std::min(minX, x0 + r * std::cos(a)), maxX = std::max(maxX, x0 + r * std::cos(a));
                minY = std::min(minY, y0 + r * std::sin(a)), maxY = std::max(maxY, y0 + r * std::sin(a));
            }
        }
    }
    bool Round() const { return kind == OneArcCircle || kind == TwoArcCircle; }
};

// A part: its boundary first, then its islands, and how it is machined.
struct Part {
    std::vector<Outline> outlines;
    double toolRadius = 1.0;
    double allowance = 0.0;
    double stepOver = 40.0;
    bool grid = false;
};

class Drawer {
public:
    explicit Drawer(unsigned seed) : m_random(seed) {}

    Part Draw()
    {
        Part part;
        part.grid = Pick(2) == 0;
        part.toolRadius = 0.5 * Whole(1, 10);
        part.allowance = Pick(2) == 0 ? 0.0 : 0.5;
        const double stepOvers[] = {40.0, 55.0, 70.0};
        part.stepOver = stepOvers[Pick(3)];
        m_grid = part.grid;
        Outline boundary;
        const size_t shape = Pick(3);
        if (shape == 0) {
            boundary.kind = Outline::Rectangle;
            boundary.x1 = Length(20, 120);
            boundary.y1 = Length(20, 120);
        } else {
            boundary.kind = shape == 1 ? Outline::OneArcCircle : Outline::TwoArcCircle;
            boundary.r = Radius(12, 60);
        }
        part.outlines.push_back(boundary);
        const int islands = Whole(0, 12);
        for (int tries = 0; tries < 40 * islands && static_cast<int>(part.outlines.size()) <= islands; ++tries) {
            const Outline island = Island(boundary);
            if (Fits(island, part.outlines))
                part.outlines.push_back(island);
        }
        return part;
    }

    std::mt19937& Random() { return m_random; }

private:
    int Whole(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_random); }
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_random); }
    double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_random); }
    // A length or a coordinate: whole on the grid.
    double Length(double lo, double hi) { return m_grid ? Whole(int(lo), int(hi)) : Real(lo, hi); }
    // A radius: in steps of 0.5 on the grid.
    double Radius(double lo, double hi) { return m_grid ? 0.5 * Whole(int(2 * lo), int(2 * hi)) : Real(lo, hi); }

    Outline Island(const Outline& boundary)
    {
        double minX, minY, maxX, maxY;
        boundary.Box(minX, minY, maxX, maxY);
        Outline o;
        o.ccw = Pick(3) != 0;
        o.x0 = Length(minX, maxX);
        o.y0 = Length(minY, maxY);
        switch (Pick(5)) {
        case 0:
            o.kind = Outline::Rectangle;
            o.x1 = o.x0 + Length(1, 25);
            o.y1 = o.y0 + Length(1, 25);
            break;
        case 1:
            o.kind = Outline::OneArcCircle;
            o.r = Radius(0.5, 10);
            break;
        case 2:
            o.kind = Outline::TwoArcCircle;
            o.r = Radius(0.5, 10);
            break;
        case 3:
            o.kind = Outline::RoundedRectangle;
            o.ccw = true;
            o.x1 = o.x0 + Length(2, 25);
            o.y1 = o.y0 + Length(2, 25);
            // A corner radius below half the shorter side.
            o.r = std::min(Radius(0.5, 8), std::floor(std::min(o.x1 - o.x0, o.y1 - o.y0) - 0.5) / 2.0);
            if (!(o.r > 0.0))
                o.kind = Outline::Rectangle;
            break;
        default:
            o.kind = Outline::RegularPolygon;
            o.r = Radius(1, 10);
            o.corners = Whole(3, 8);
            o.startRad = m_grid ? kPi / 2.0 * Whole(0, 3) : Real(0, 2.0 * kPi);
            break;
        }
        return o;
    }

    // Inside the boundary and apart from every other island, by at least
    // half a unit on the grid and a tenth anywhere.
    bool Fits(const Outline& island, const std::vector<Outline>& placed) const
    {
        const double gap = m_grid ? 0.5 : 0.1;
        double minX, minY, maxX, maxY;
        island.Box(minX, minY, maxX, maxY);
        const Outline& boundary = placed.front();
        if (boundary.kind == Outline::Rectangle) {
            if (minX < boundary.x0 + gap || minY < boundary.y0 + gap || maxX > boundary.x1 - gap ||
                maxY > boundary.y1 - gap)
                return false;
        } else {
            const double room = boundary.r - gap;
            if (island.Round()) {
                if (std::hypot(island.x0, island.y0) + island.r > room)
                    return false;
            } else {
                for (double x : {minX, maxX})
                    for (double y : {minY, maxY})
                        if (std::hypot(x, y) > room)
                            return false;
            }
        }
        for (size_t k = 1; k < placed.size(); ++k) {
            const Outline& other = placed[k];
            if (island.Round() && other.Round()) {
                if (std::hypot(island.x0 - other.x0, island.y0 - other.y0) < island.r + other.r + gap)
                    return false;
                continue;
            }
            double oMinX, oMinY, oMaxX, oMaxY;
            other.Box(oMinX, oMinY, oMaxX, oMaxY);
            if (!(minX > oMaxX + gap || oMinX > maxX + gap || minY > oMaxY + gap || oMinY > maxY + gap))
                return false;
        }
        return true;
    }

    std::mt19937 m_random;
    bool m_grid = false;
};

// One way the part is picked: its contours in an order, turned about the
// origin by an angle.
struct Version {
    std::string name;
    std::vector<size_t> order;
    double angleRad = 0.0;
};

std::vector<Version> Versions(const Part& part, std::mt19937& random)
{
    std::vector<size_t> drawn(part.outlines.size());
    for (size_t k = 0; k < drawn.size(); ++k)
        drawn[k] = k;
    std::vector<size_t> shuffled = drawn;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    const double angle = std::uniform_real_distribution<double>(0.0, 2.0 * kPi)(random);
    return {{"as_drawn", drawn, 0.0}, {"shuffled", shuffled, 0.0}, {"turned", drawn, angle}};
}

Job JobOf(const Part& part, const Version& version, Kind kind, unsigned seed)
{
    Job job;
    job.name = "random_part_" + std::to_string(seed) + "_" + version.name;
    job.parts = [outlines = part.outlines, version] {
        Parts parts;
        for (size_t k : version.order) {
            auto outline = outlines[k].Make();
            parts.push_back(ExactlyEqual(version.angleRad, 0.0) ? std::move(outline)
                                                    : TurnedAndMoved(*outline, version.angleRad, {0, 0}));
        }
        return parts;
    };
    job.kind = kind;
    job.diameter = 2.0 * part.toolRadius;
    job.allowance = part.allowance;
    job.radialStep = part.stepOver;
    return job;
}

// The job as a row of the fault table (RandomPartJobs).
std::string Row(const Part& part, const Version& version, const Job& job)
{
    std::string contours;
    for (size_t k : version.order) {
        const std::string text = part.outlines[k].Text();
        contours += (contours.empty() ? "" : ", ") +
                    (ExactlyEqual(version.angleRad, 0.0) ? text : "Placed(" + text + ", " + Number(version.angleRad) + ", {0, 0})");
    }
    return "{\"" + job.name + "\", [] { return Make(" + contours + "); }, Kind::" +
           (job.kind == Kind::Pocket ? "Pocket" : "ContourInside") + ", " + Number(job.diameter) + ", " +
           Number(job.allowance) + ", " + Number(job.radialStep) + "},";
}

// Machines the part of the seed in every version and kind; prints every
// failing toolpath as a row with its faults, and answers how many failed.
int MachineSeed(unsigned seed)
{
    Drawer drawer(seed);
    const Part part = drawer.Draw();
    int failed = 0;
    for (const Version& version : Versions(part, drawer.Random()))
        for (Kind kind : {Kind::Pocket, Kind::ContourInside}) {
            const Job job = JobOf(part, version, kind, seed);
            const std::vector<std::string> faults = Check(job, Machine(job));
            if (faults.empty())
                continue;
            ++failed;
            std::cout << "failing: " << Row(part, version, job) << "\n";
            for (const std::string& fault : faults)
                std::cout << "    // " << fault << "\n";
        }
    std::cout << std::flush;
    return failed;
}

unsigned Variable(const char* name, unsigned otherwise)
{
    const char* text = std::getenv(name);
    return text != nullptr ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : otherwise;
}

class RandomParts : public EntityComponentTest {};

TEST_F(RandomParts, EveryToolpathIsSound)
{
    std::vector<unsigned> seeds(std::begin(kCheckedSeeds), std::end(kCheckedSeeds));
    if (const unsigned count = Variable("NUVEX_RANDOM_PARTS", 0); count > 0) {
        const unsigned first = Variable("NUVEX_RANDOM_SEED", 1);
        seeds.clear();
        for (unsigned k = 0; k < count; ++k)
            seeds.push_back(first + k);
    }
    std::vector<unsigned> failing;
    int toolpaths = 0;
    for (unsigned seed : seeds) {
        const int failed = MachineSeed(seed);
        toolpaths += failed;
        if (failed > 0)
            failing.push_back(seed);
    }
    std::cout << "random parts: " << seeds.size() << " parts from seed " << seeds.front() << ", " << toolpaths
              << " of " << 6 * seeds.size() << " toolpaths failed, in " << failing.size() << " parts\n";
    if (!failing.empty()) {
        std::cout << "failing seeds:";
        for (unsigned seed : failing)
            std::cout << " " << seed << (kKnownFailingSeeds.count(seed) ? " (known)" : "");
        std::cout << std::endl;
    }
    EXPECT_TRUE(failing.empty()) << "the failing seeds are listed above, each failing toolpath as a row";
}

} // namespace
