// The feature commands' results checked exactly: the accepted pocket saved
// as an NC program and read back through the plug-in, and the shipped
// sample part pocketed and contoured, its feed moves measured against the
// picked outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "addins/milling/core/tests/feature_command_fixture.h"

namespace {

// Save NC File of the accepted pocket through the engine, then the
// program read back through the plug-in draws the same moves.
TEST_F(FeatureCommandTest, TheAcceptedPocketSavesAsAnNcProgram)
{
    const std::vector<uintptr_t> outline = AddRectangle(0, 0, 50, 30);
    CMillingJob* job = FindMillingJob(Host());
    job->AddOperation(std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{}, false),
                      true);
    UsePanel();
    m_document->StartCommand(CommandIndex(kCommandPocketMilling), 1);
    TypeDepth();
    Pick(outline);
    Enter();
    ASSERT_EQ(job->GetOperation(0)->GetFeatureCount(), 1u);
    const std::string path = m_folder.Path() + "/pocket.nc";
    const NcFileResult saved = SaveNcProgram(*job, path);
    ASSERT_EQ(saved.Code(), std::nullopt);
    EXPECT_GT(saved.linesRead, 10);
}

// Save and Open NC File started from the command table do all their work
// on the start event and leave nothing running, whatever came of it, so the
// drawing can be closed or saved right after.
TEST_F(FeatureCommandTest, TheNcFileCommandsLeaveNothingRunningOnceTheFileIsDone)
{
    CMillingJob* job = FindMillingJob(Host());
    auto operation = std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{}, false);
    operation->AddFeature(MakeSquarePocket(40, 12, nullptr));
    job->AddOperation(std::move(operation), true);
    const std::string saved = m_folder.Path() + "/saved.nc";
    struct Row {
        const char* name;
        long command;
        std::string path;
        size_t messages;
    };
    const Row rows[] = {
        {"saved", kCommandSaveNcFile, saved, 0},
        {"save cancelled", kCommandSaveNcFile, "", 0},
        {"save into a missing folder", kCommandSaveNcFile, m_folder.Path() + "/none/x.nc", 1},
        {"the saved program opened", kCommandOpenNcFile, saved, 0},
        {"a missing file opened", kCommandOpenNcFile, m_folder.Path() + "/none.nc", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DialogAnswers answers(row.path);
        m_document->StartCommand(CommandIndex(row.command), 1);
        EXPECT_EQ(answers.requests.size() - answers.Messages().size(), 1u) << "one file dialog";
        EXPECT_EQ(answers.Messages().size(), row.messages);
        EXPECT_EQ(m_document->GetLevelCount(), 1u);
        EXPECT_FALSE(m_document->IsCommandActive());
    }
    EXPECT_NE(ReadText(saved).find("G01"), std::string::npos);
    EXPECT_FALSE(DrawnEntities(Host()).empty()) << "the opened program is drawn";
}


double Length2D(double x, double y) { return std::hypot(x, y); }

// The exact plane distance from (px, py) to a move: to the nearest point of
// its line, or of its arc where the point's direction from the arc's centre
// falls in the sweep and to the nearer end otherwise.
double PlaneDistance(const CMove& move, double px, double py)
{
    const double sx = move.start.x, sy = move.start.y, ex = move.end.x, ey = move.end.y;
    const double toEnds = std::min(Length2D(px - sx, py - sy), Length2D(px - ex, py - ey));
    if (!IsArcMove(move.flag)) {
        const double dx = ex - sx, dy = ey - sy;
        const double squared = dx * dx + dy * dy;
        if (!(squared > 0.0))
            return toEnds;
        const double t = std::clamp(((px - sx) * dx + (py - sy) * dy) / squared, 0.0, 1.0);
        return Length2D(px - (sx + t * dx), py - (sy + t * dy));
    }
    const double cx = move.centre.x, cy = move.centre.y;
    const double fromCentre = Length2D(px - cx, py - cy);
    if (!(fromCentre > 0.0))
        return move.radius;
    const double twoPi = 2.0 * std::acos(-1.0);
    auto angle = [&](double x, double y) { return std::atan2(y - cy, x - cx); };
    auto sweep = [&](double from, double to) {
        double a = move.flag == kMoveArcCounterClockwise ? to - from : from - to;
        while (a < 0.0)
            a += twoPi;
        return a;
    };
    const double a0 = angle(sx, sy);
    double full = sweep(a0, angle(ex, ey));
    if (!(full > 0.0))
        full = twoPi;
    if (sweep(a0, angle(px, py)) <= full)
        return std::fabs(fromCentre - move.radius);
    return toEnds;
}

} // namespace

// The shipped sample part picked as a box round its pocket picks the
// pocket's outline, both islands and the rapids drawn between them; the
// pocket's feed moves keep the tool's radius from the round island.
TEST_F(FeatureCommandTest, TheSamplePocketPickedByBoxKeepsClearOfItsIslands)
{
    ASSERT_TRUE(m_document->OnOpenDocument(SourcePath("resources/samples/sample_part.nvx").c_str()));
    // What a box from (18, 13) to (102, 67) picks: the entities lying wholly
    // inside it.
    auto inside = [](const CMovePoint& p) { return p.x > 18 && p.x < 102 && p.y > 13 && p.y < 67; };
    std::vector<uintptr_t> boxed;
    for (const DrawnEntity& drawn : DrawnEntities(Host()))
        if (inside(drawn.view.start) && inside(drawn.view.end))
            boxed.push_back(drawn.id);
    ASSERT_GE(boxed.size(), 14u) << "pocket 8, round island 2, square island 4";

    UsePanel();
    m_document->StartCommand(CommandIndex(kCommandPocketMilling), 1);
    Enter();
    CMillingFeatureCommandBase* command = FeatureCommand();
    ASSERT_NE(command, nullptr);
    TypeDepth();
    Pick(boxed);
    ASSERT_NE(command->Feature(), nullptr);
    const CMillingFeature& feature = *command->Feature();
    ASSERT_FALSE(feature.Moves().empty());
    const double radius = feature.m_params.tool.diameter / 2.0;
    size_t cutting = 0;
    for (size_t i = 0; i < feature.Moves().size(); ++i) {
        const CMove& move = feature.Moves()[i];
        if (move.flag == kMoveRapid)
            continue;
        ++cutting;
        EXPECT_GE(PlaneDistance(move, 45, 40) - 8.0, radius - 1e-6)
            << "move " << i << " from (" << move.start.x << ", " << move.start.y << ") to (" << move.end.x << ", "
            << move.end.y << ") cuts into the round island";
    }
    EXPECT_GT(cutting, 0u);
}

namespace {

// The exact plane distance from (px, py) to the rectangle's outline, inside
// or outside it.
double OutlineDistance(double px, double py, double x0, double y0, double x1, double y1)
{
    const double dx = std::max({x0 - px, 0.0, px - x1});
    const double dy = std::max({y0 - py, 0.0, py - y1});
    if (dx > 0.0 || dy > 0.0)
        return Length2D(dx, dy);
    return std::min({px - x0, x1 - px, py - y0, y1 - py});
}

// The lines of an NC program without their leading block numbers.
std::vector<std::string> WithoutBlockNumbers(const std::vector<std::string>& lines)
{
    std::vector<std::string> bare;
    for (const std::string& line : lines) {
        size_t at = 0;
        if (!line.empty() && line[0] == 'N') {
            at = line.find_first_not_of("0123456789", 1);
            at = at != std::string::npos && line[at] == ' ' ? at + 1 : 0;
        }
        bare.push_back(line.substr(at));
    }
    return bare;
}

} // namespace

// The shipped sample part pocketed with the 6 mm mill (picked by a box) and
// contoured with the 10 mm mill on the outside of its plate (its four sides
// picked one by one, "Outside" checked), each recalculated after the mill
// was chosen, in one operation: the job holds both features, the contour's
// feed moves keep exactly the tool's radius from the plate, and the NC
// program holds the blocks of both, the contour's after the pocket's.
TEST_F(FeatureCommandTest, TheSamplePartPocketedAndContouredWritesBothFeatures)
{
    constexpr LONG kOutsideCheck = 217;
    constexpr LONG kRecalculate = 206;
    constexpr LONG kToolNames = 211;
    constexpr double kPlateWidth = 120.0;
    constexpr double kPlateHeight = 80.0;
    FakePanel& panel = m_panel;
    m_document->SetPanes(std::make_unique<FakePanes>(panel));
    ASSERT_TRUE(m_document->OnOpenDocument(SourcePath("resources/samples/sample_part.nvx").c_str()));
    CMillingJob* job = FindMillingJob(Host());
    job->AddOperation(std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{}, false),
                      true);
    auto inPocketBox = [](const CMovePoint& p) { return p.x > 18 && p.x < 102 && p.y > 13 && p.y < 67; };
    // A side lies on one of the plate's four edges (the vertical moves
    // drawn at its corner do not).
    auto onOneSide = [&](const CMovePoint& a, const CMovePoint& b) {
        if (Length2D(a.x - b.x, a.y - b.y) < 1e-9)
            return false;
        for (double x : {0.0, kPlateWidth})
            if (std::fabs(a.x - x) < 1e-9 && std::fabs(b.x - x) < 1e-9)
                return true;
        for (double y : {0.0, kPlateHeight})
            if (std::fabs(a.y - y) < 1e-9 && std::fabs(b.y - y) < 1e-9)
                return true;
        return false;
    };
    std::vector<uintptr_t> pocket;
    std::vector<uintptr_t> sides;
    for (const DrawnEntity& drawn : DrawnEntities(Host())) {
        if (inPocketBox(drawn.view.start) && inPocketBox(drawn.view.end))
            pocket.push_back(drawn.id);
        else if (!drawn.view.arc && onOneSide(drawn.view.start, drawn.view.end))
            sides.push_back(drawn.id);
    }
    ASSERT_EQ(sides.size(), 4u) << "the plate's outline";

    // A mill chosen from the panel's tool list.
    const auto choose = [&](const std::string& tool) {
        FakeControl* names = panel.Find(kToolNames);
        ASSERT_NE(names, nullptr);
        const auto found = std::find(names->items.begin(), names->items.end(), tool);
        ASSERT_NE(found, names->items.end()) << tool;
        names->selection = static_cast<int>(found - names->items.begin());
        uint32_t value = static_cast<uint32_t>(kToolNames) | (kNotifySelectionChange << 16);
        Send(kEventControl, &value);
    };

    m_document->StartCommand(CommandIndex(kCommandPocketMilling), 1);
    CMillingFeatureCommandBase* pocketing = FeatureCommand();
    ASSERT_NE(pocketing, nullptr);
    TypeDepth();
    Pick(pocket);
    choose("Flat end mill 6 mm");
    Click(kRecalculate);
    ASSERT_FALSE(pocketing->ToolpathError().has_value()) << FeatureErrorText(*pocketing->ToolpathError());
    ASSERT_EQ(Enter(), kResultCommit);
    // The next command's panel is a new one.
    panel.controls.clear();
    m_document->StartCommand(CommandIndex(kCommandContourMilling), 1);
    CMillingFeatureCommandBase* contour = FeatureCommand();
    ASSERT_NE(contour, nullptr);
    TypeDepth();
    for (uintptr_t side : sides)
        Pick({side});
    FakeControl* outside = panel.Find(kOutsideCheck);
    ASSERT_NE(outside, nullptr);
    outside->SetCheck(1);
    choose("Flat end mill 10 mm");
    Click(kRecalculate);
    ASSERT_FALSE(contour->ToolpathError().has_value()) << FeatureErrorText(*contour->ToolpathError());
    ASSERT_EQ(Enter(), kResultCommit);

    ASSERT_EQ(job->GetOperationCount(), 1);
    const CMillingOperation& operation = *job->GetOperation(0);
    ASSERT_EQ(operation.GetFeatureCount(), 2u);
    EXPECT_EQ(operation.GetFeature(0)->GetType(), 0) << "the pocket";
    const CMillingFeature& accepted = *operation.GetFeature(1);
    EXPECT_EQ(accepted.GetType(), 1) << "the contour";
    const double radius = accepted.m_params.tool.diameter / 2.0;
    size_t cutting = 0;
    for (size_t i = 0; i < accepted.Moves().size(); ++i) {
        const CMove& move = accepted.Moves()[i];
        if (!IsFeedMove(move.flag) || (std::fabs(move.start.x - move.end.x) < 1e-9 &&
                                       std::fabs(move.start.y - move.end.y) < 1e-9))
            continue; // rapids and plunges
        ++cutting;
        for (const CMovePoint& p : {move.start, move.end})
            EXPECT_NEAR(OutlineDistance(p.x, p.y, 0, 0, kPlateWidth, kPlateHeight), radius, 1e-6)
                << "move " << i << " at (" << p.x << ", " << p.y << ")";
    }
    EXPECT_GE(cutting, 8u) << "four sides and four corners";

    const std::string path = m_folder.Path() + "/pocket_and_contour.nc";
    ASSERT_EQ(SaveNcProgram(*job, path).Code(), std::nullopt);
    // The program is the pocket's blocks without its program end; where the
    // 10 mm mill follows the 6 mm one, the spindle stop, the contour's mill
    // named and called and the program stop for the change; then the
    // contour's blocks after its program's first block, numbered on from
    // the pocket's.
    std::vector<std::string> pocketLines;
    std::vector<std::string> contourLines;
    ASSERT_TRUE(job->WriteFeatureNcCode(pocketLines, 0, 0).ok());
    ASSERT_TRUE(job->WriteFeatureNcCode(contourLines, 0, 1).ok());
    ASSERT_FALSE(pocketLines.empty());
    ASSERT_EQ(pocketLines.back(), "M30");
    pocketLines.pop_back();
    std::vector<std::string> expected = WithoutBlockNumbers(pocketLines);
    const std::vector<std::string> contourAlone = WithoutBlockNumbers(contourLines);
    ASSERT_GE(contourAlone.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(contourAlone.begin(), contourAlone.begin() + 3),
              (std::vector<std::string>{"G17 G90 G71", ";Flat end mill 10 mm, diameter 10", "T3"}));
    expected.push_back("M5");
    expected.push_back(contourAlone[1]);
    expected.push_back(contourAlone[2]);
    expected.push_back("M0");
    expected.insert(expected.end(), contourAlone.begin() + 3, contourAlone.end());
    std::vector<std::string> written;
    std::istringstream program(ReadText(path));
    for (std::string line; std::getline(program, line);)
        written.push_back(line);
    EXPECT_EQ(WithoutBlockNumbers(written), expected);
    // The 10 mm mill's speeds from the tool store: the spindle started,
    // the plunge at its plunge rate, the first cut at its feed rate.
    const std::vector<std::string> start = {"N7 S8000 M3", "N8 G01 Z-3 F250", "N9 X120 F800"};
    ASSERT_GE(contourLines.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(contourLines.begin() + 6, contourLines.begin() + 9), start)
        << "the cut along the plate's lower side";
}
