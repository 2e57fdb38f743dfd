// What the screen shows picked and what the pocket is made of, in the
// program with the milling add-in on a virtual X server, bare and under
// openbox, driven by the pointer and the keyboard: a part read by Open NC
// File (a boundary and a round island of two arcs, with the tool's moves
// down and up at the island's joint) picked by clicks on its sides, at the
// joint of the island's arcs and on the arcs, by crossing boxes, with Zoom
// All and wheel zooms between the clicks: after each, the
// curves the screen shows highlighted as picked are the pocket command's
// pick list, a click picks a curve the screen shows, and the feature's
// toolpath is computed from that list. Then Edit > Undo after the pocket
// was added: the person is told which feature lost its curves, the
// Features pane marks it, Save NC File refuses it and writes nothing, and
// Redo gives it back. Skipped without Xvfb or openbox.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "addins/milling/core/addin/strimo_ids.h"
#include "addins/milling/core/tests/desktop/feature_command_probe.h"
#include "addins/milling/core/tests/desktop/milling_desktop_support.h"
#include "addins/milling/core/tests/desktop/strimo_program_support.h"
#include "host/app/tests/program_folder_support.h"
#include "host/document/nuvex_doc.h"
#include "platform/display/sdl/tests/desktop_session.h"
#include "platform/display/sdl/tests/desktop_steps.h"
#include "platform/gdi/gdipng.h"
#include "platform/user/winuser.h"

namespace {

using nuvex::testing::DesktopSession;
using nuvex::testing::DesktopStep;
using nuvex::testing::Pointer;
using nuvex::testing::WindowManager;

std::string Name(const ::testing::TestParamInfo<WindowManager>& info) { return nuvex::testing::NameOf(info.param); }

// The part: a boundary 80 x 60 with its lower left corner at (200, 30) and
// a round island of radius 10 about (260, 60), drawn as two clockwise arcs
// that meet at its leftmost point (250, 60), where the tool goes down before
// them and up after them.
constexpr const char* kIslandPart = "N1 G0 X200 Y30 Z5\n"
                                    "N2 G1 Z0\n"
                                    "N3 G1 X280\n"
                                    "N4 G1 Y90\n"
                                    "N5 G1 X200\n"
                                    "N6 G1 Y30\n"
                                    "N7 G0 Z5\n"
                                    "N8 G0 X250 Y60\n"
                                    "N9 G1 Z0\n"
                                    "N10 G2 X270 Y60 I10 J0\n"
                                    "N11 G2 X250 Y60 I-10 J0\n"
                                    "N12 G0 Z5\n"
                                    "N13 M30\n";

// The curves Open NC File draws of it, in its order, each with a point of
// it away from the others; the moves down and up are seen end on from
// above, as points.
struct PartCurve {
    const char* name;
    double x;
    double y;
    bool seen;
};
constexpr PartCurve kPartCurves[] = {
    {"the first move down", 200, 30, false},   {"the boundary's lower side", 240, 30, true},
    {"the boundary's right side", 280, 60, true}, {"the boundary's upper side", 240, 90, true},
    {"the boundary's left side", 200, 60, true}, {"the move up from the boundary", 200, 30, false},
    {"the move to the island", 225, 45, true},  {"the move down at the joint", 250, 60, false},
    {"the island's upper arc", 260, 70, true},  {"the island's lower arc", 260, 50, true},
    {"the move up at the joint", 250, 60, false},
};
constexpr size_t kLowerSide = 1;
constexpr size_t kRightSide = 2;
constexpr size_t kUpperSide = 3;
constexpr size_t kLeftSide = 4;
constexpr size_t kUpperArc = 8;
constexpr size_t kLowerArc = 9;

// The highlight of a picked curve as the screen shows it (0xRRGGBB).
constexpr uint32_t kPickedOnScreen = 0x0080FF;
// Half the side of the square looked at round a curve's point, in pixels.
constexpr int kLookAround = 3;

class PicksOnDesktop : public ::testing::TestWithParam<WindowManager> {};

// The desk of these tests: the sample drawing opened with File > Open, the
// part read in with Open NC File, and what the screen and the command show.
class PicksDesk : public MillingDesk {
public:
    PicksDesk(DesktopSession& session, const std::string& name)
        : MillingDesk(session, name, Opening::ByFileOpen),
          m_part(std::filesystem::path(::testing::TempDir()) /
                 ("nuvex-" + name + "-" + std::to_string(getpid()) + "-island.nc"))
    {
        std::ofstream(m_part) << kIslandPart;
    }
    ~PicksDesk()
    {
        std::error_code ignored;
        std::filesystem::remove(m_part, ignored);
    }

    // The records of the part's curves, in kPartCurves order; empty until
    // they are drawn.
    const std::vector<uintptr_t>& Curves() const { return m_curves; }

    // Open NC File's button and the file dialog answered with the part:
    // done once its curves are in the drawing.
    std::vector<DesktopStep> ReadPartSteps()
    {
        return {
            {"the Open NC File button shows the file dialog",
             [this] {
                 CNuvexDoc* document = Document();
                 m_before = document != nullptr ? document->GetObjectCount() : 0;
                 ClickToolbarButton(kCommandOpenNcFile);
             },
             [this] { return FileDialogShown(); }},
            {"the part's path typed into it draws the part", [this] { AnswerFileDialog(m_part); },
             [this] {
                 CNuvexDoc* document = Document();
                 if (document == nullptr || FileDialog() != nullptr || CommandRunning() ||
                     document->GetObjectCount() < m_before + std::size(kPartCurves))
                     return false;
                 m_curves.clear();
                 // The job's holder may sit among them: the curves are the
                 // objects that are no job.
                 for (size_t i = m_before; i < document->GetObjectCount(); ++i) {
                     IUnknown* object = nullptr;
                     void* job = nullptr;
                     if (FAILED(document->GetObjectAt(i)->GetObject(&object)) || object == nullptr)
                         continue;
                     if (SUCCEEDED(object->QueryInterface(IID_IMillingJob, &job)) && job != nullptr) {
                         object->Release();
                         continue;
                     }
                     m_curves.push_back(reinterpret_cast<uintptr_t>(document->GetObjectAt(i)));
                 }
                 return m_curves.size() == std::size(kPartCurves);
             }},
        };
    }

    std::optional<FeatureCommandProbe> Probe()
    {
        CNuvexDoc* document = Document();
        return document != nullptr ? ProbeFeatureCommand(document->GetActiveCommandObject()) : std::nullopt;
    }

    // Whether the screen shows the part's curve `index` highlighted as picked.
    bool ShownPicked(const nuvex::testing::ScreenImage& screen, size_t index)
    {
        const POINT at = ScreenPointOf(kPartCurves[index].x, kPartCurves[index].y);
        const RECT around{at.x - kLookAround, at.y - kLookAround, at.x + kLookAround + 1, at.y + kLookAround + 1};
        return screen.Count(around, kPickedOnScreen) > 0;
    }

    // What disagrees between the screen, the pick list and the feature
    // (empty when they agree): a seen curve in the view shown picked and
    // not in the list or the other way round, a feature computed from
    // other curves.
    std::string Disagreement()
    {
        const std::optional<FeatureCommandProbe> probe = Probe();
        if (!probe)
            return "no feature command runs";
        if (!probe->hovered.empty())
            return "a curve is hovered";
        const std::set<uintptr_t> picked(probe->picked.begin(), probe->picked.end());
        const std::set<uintptr_t> used(probe->used.begin(), probe->used.end());
        if (picked != used)
            return "the feature was computed from " + std::to_string(used.size()) + " curves, " +
                   std::to_string(picked.size()) + " are picked";
        const nuvex::testing::ScreenImage screen = Session().Screen();
        RECT view = ViewRect();
        ::InflateRect(&view, -2 * kLookAround, -2 * kLookAround);
        std::string found;
        for (size_t i = 0; i < std::size(kPartCurves); ++i) {
            // A curve the view does not show now is judged when it does.
            const POINT at = ScreenPointOf(kPartCurves[i].x, kPartCurves[i].y);
            if (!kPartCurves[i].seen || ::PtInRect(&view, at) == FALSE)
                continue;
            const bool inList = picked.count(m_curves[i]) != 0;
            if (ShownPicked(screen, i) != inList)
                found += std::string(found.empty() ? "" : "; ") + kPartCurves[i].name +
                         (inList ? " is picked but not shown so" : " is shown picked but is not");
        }
        return found;
    }

    // The part's curves picked, by index.
    std::set<size_t> PickedCurves()
    {
        std::set<size_t> indices;
        if (const std::optional<FeatureCommandProbe> probe = Probe())
            for (uintptr_t id : probe->picked)
                for (size_t i = 0; i < m_curves.size(); ++i)
                    if (m_curves[i] == id)
                        indices.insert(i);
        return indices;
    }

    // The pointer rests in the view away from every curve, so that none is
    // shown hovered.
    void Rest() { Input().Move(Top(), ScreenPointOf(150, 100)); }

    // A click at the model point (x, y), the pointer then resting: done
    // once the picks are `expected` (by `accept` when given) and the screen
    // and the feature agree with them.
    DesktopStep ClickStep(std::string name, double x, double y, std::function<bool(const std::set<size_t>&)> accept)
    {
        return {std::move(name),
                [this, x, y] {
                    Input().Click(Top(), ScreenPointOf(x, y));
                    Rest();
                },
                [this, accept] { return accept(PickedCurves()) && Disagreement().empty(); },
                {},
                [this] { return Disagreement(); }};
    }

    // A step that changes the view and is done once it changed and the
    // screen and the feature still agree with the picks.
    DesktopStep ViewStep(std::string name, std::function<void()> act)
    {
        auto scale = std::make_shared<double>(0.0);
        auto now = [this] {
            CNuvexView* view = FirstView(Document());
            return view != nullptr ? view->Transform().Scale() : 0.0;
        };
        return {std::move(name),
                [act, scale, now] {
                    *scale = now();
                    act();
                },
                [this, scale, now] { return std::abs(now() - *scale) > 1e-9 * std::abs(*scale) && Disagreement().empty(); },
                {},
                [this] { return Disagreement(); }};
    }

    // The screen written where the person reading the run can look at it.
    void Shoot(const std::string& name)
    {
        if (const char* folder = std::getenv("NUVEX_PICKS_SHOTS"))
            SavePngSurface(Session().Screen().Surface(), (std::string(folder) + "/" + name + ".png").c_str(),
                           PngAlpha::Opaque);
    }

private:
    std::filesystem::path m_part;
    size_t m_before = 0;
    std::vector<uintptr_t> m_curves;
};

std::function<bool(const std::set<size_t>&)> Exactly(std::set<size_t> expected)
{
    return [expected](const std::set<size_t>& picked) { return picked == expected; };
}

// The pocket's picks of the part, as the person made them and more:
// after every click, box and change of the view, what the screen shows
// picked is the pick list and the feature's curves; the click at the joint
// of the island's arcs picks one curve the screen shows, never a move seen
// end on.
TEST_P(PicksOnDesktop, WhatIsShownPickedIsWhatThePocketIsMadeOf)
{
    DesktopSession session(GetParam(), 1600, 1000);
    START_DESKTOP(session);
    PicksDesk desk(session, "picks-shown");
    ASSERT_TRUE(desk.Start());
    Pointer& pointer = desk.Input();
    HWND top = desk.Top();

    std::vector<DesktopStep> steps = desk.OpenDrawingSteps();
    for (DesktopStep& step : desk.AddOperationSteps())
        steps.push_back(std::move(step));
    for (DesktopStep& step : desk.ReadPartSteps())
        steps.push_back(std::move(step));
    steps.push_back(desk.ZoomAllStep());
    steps.push_back(desk.PocketPanelStep());
    steps.push_back({"the pocket's depth typed into Z Bottom", [&] { desk.TypeDepth(); },
                     [&] { return desk.DepthTyped(); }});
    // What the joint's click picked.
    auto jointPick = std::make_shared<size_t>(0);
    steps.push_back(desk.ClickStep("a click on the boundary's lower side picks it", 240, 30, Exactly({kLowerSide})));
    steps.push_back(desk.ClickStep(
        "a click at the joint of the island's arcs picks one curve the screen shows", 250, 60,
        [jointPick](const std::set<size_t>& picked) {
            if (picked.size() != 2 || picked.count(kLowerSide) == 0)
                return false;
            for (size_t index : picked)
                if (index != kLowerSide)
                    *jointPick = index;
            return kPartCurves[*jointPick].seen;
        }));
    steps.push_back(desk.ClickStep("a click on the boundary's right side picks it", 280, 60,
                                   [jointPick](const std::set<size_t>& picked) {
                                       return picked == std::set<size_t>{kLowerSide, *jointPick, kRightSide};
                                   }));
    steps.push_back(desk.ViewStep("the wheel zooms the view in",
                                  [&] { pointer.Wheel(top, desk.ScreenPointOf(240, 60), 2); }));
    steps.push_back(desk.ZoomAllStep([&] { return desk.Disagreement().empty(); }));
    steps.push_back(desk.ClickStep("a click on the boundary's upper side picks it", 240, 90,
                                   [](const std::set<size_t>& picked) { return picked.count(kUpperSide) != 0; }));
    steps.push_back(desk.ClickStep("a click on the boundary's left side picks it", 200, 60,
                                   [](const std::set<size_t>& picked) { return picked.count(kLeftSide) != 0; }));
    steps.push_back(desk.ViewStep("the wheel zooms in on the part",
                                  [&] { pointer.Wheel(top, desk.ScreenPointOf(240, 60), 1); }));
    // The island's arcs clicked in turn: each click toggles its arc (the
    // one the joint's click picked goes).
    for (const size_t arc : {kUpperArc, kLowerArc}) {
        steps.push_back(desk.ClickStep(
            std::string("a click on ") + kPartCurves[arc].name + " toggles it", kPartCurves[arc].x,
            kPartCurves[arc].y, [arc, jointPick](const std::set<size_t>& picked) {
                const bool wasPicked = *jointPick == arc;
                return (picked.count(arc) != 0) != wasPicked;
            }));
    }
    // A box dragged from right to left crosses what it touches: across the
    // lower side's middle it toggles that side only, twice.
    for (const char* time : {"unpicks", "picks again"}) {
        steps.push_back({std::string("a crossing box across the lower side ") + time + " it",
                         [&] {
                             pointer.Click(top, desk.ScreenPointOf(245, 35));
                             pointer.Move(top, desk.ScreenPointOf(240, 30));
                             pointer.Click(top, desk.ScreenPointOf(235, 25));
                             desk.Rest();
                         },
                         [&, time] {
                             const bool picked = desk.PickedCurves().count(kLowerSide) != 0;
                             return picked == (std::string(time) == "picks again") && desk.Disagreement().empty();
                         },
                         {},
                         [&] { return desk.Disagreement(); }});
    }
    steps.push_back({"the screen shows the picks", [] {}, [&] {
                         desk.Shoot(std::string("picks_") + nuvex::testing::NameOf(GetParam()));
                         return true;
                     }});
    EXPECT_EQ(desk.Run(std::move(steps), "picks_shown_stuck"), "");
}

// Whether one of the program's messages holds every one of `parts`.
bool Told(const std::vector<std::string>& messages, std::initializer_list<const char*> parts)
{
    for (const std::string& message : messages) {
        bool all = true;
        for (const char* part : parts)
            all = all && message.find(part) != std::string::npos;
        if (all)
            return true;
    }
    return false;
}

bool HasLabel(HWND top, const std::string& label)
{
    const std::vector<std::string> labels = FeaturesPaneLabels(top);
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// A pocket of the part added, then Edit > Undo (Ctrl+Z) takes the part's
// curves away: the person is told that "Operation 1: Phase 1" was computed
// from them, the Features pane marks it, Save NC File refuses it before it
// asks for a file, and the drawing is saved; Redo (Ctrl+Y) puts the curves back, says
// so, the mark goes and Save NC File writes the program.
TEST_P(PicksOnDesktop, AnUndoThatTakesAFeaturesCurvesIsToldAndMarked)
{
    DesktopSession session(GetParam(), 1600, 1000);
    START_DESKTOP(session);
    PicksDesk desk(session, "picks-undo");
    ASSERT_TRUE(desk.Start());
    Pointer& pointer = desk.Input();
    HWND top = desk.Top();
    std::vector<std::string>& messages = desk.Program().messages;
    const std::filesystem::path program =
        std::filesystem::path(::testing::TempDir()) / ("nuvex-picks-undo-" + std::to_string(getpid()) + ".nc");
    std::filesystem::remove(program);
    size_t objectsBefore = 0;

    std::vector<DesktopStep> steps = desk.OpenDrawingSteps();
    for (DesktopStep& step : desk.AddOperationSteps())
        steps.push_back(std::move(step));
    steps.push_back({"the drawing's objects counted", [] {}, [&] {
                         objectsBefore = desk.Document()->GetObjectCount();
                         return true;
                     }});
    for (DesktopStep& step : desk.ReadPartSteps())
        steps.push_back(std::move(step));
    steps.push_back(desk.ZoomAllStep());
    steps.push_back(desk.PocketPanelStep());
    steps.push_back({"the pocket's depth typed into Z Bottom", [&] { desk.TypeDepth(); },
                     [&] { return desk.DepthTyped(); }});
    std::set<size_t> picks;
    for (const size_t curve : {kLowerSide, kRightSide, kUpperSide, kLeftSide, kUpperArc, kLowerArc}) {
        picks.insert(curve);
        steps.push_back(desk.ClickStep(std::string("a click on ") + kPartCurves[curve].name + " picks it",
                                       kPartCurves[curve].x, kPartCurves[curve].y, Exactly(picks)));
    }
    steps.push_back({"Enter adds the pocket to the operation", [&] { pointer.Key(top, VK_RETURN); },
                     [&] { return !desk.CommandRunning() && HasLabel(top, "    Phase 1"); }});
    auto undoRedo = [&](char key) {
        return [&, key] {
            messages.clear();
            pointer.KeyDown(top, VK_CONTROL);
            pointer.Key(top, key);
            pointer.KeyUp(top, VK_CONTROL);
        };
    };
    steps.push_back({"Ctrl+Z takes the part's curves away and tells which feature was made of them",
                     undoRedo('Z'), [&] {
                         return desk.Document()->GetObjectCount() <= objectsBefore &&
                                Told(messages, {"no longer has the curves", "Operation 1: Phase 1"}) &&
                                HasLabel(top, "    Phase 1 <curves removed>");
                     }});
    steps.push_back({"the screen shows the pane's mark", [] {}, [&] {
                         desk.Shoot(std::string("undo_") + nuvex::testing::NameOf(GetParam()));
                         return true;
                     }});
    auto saveNc = [&](std::string name, std::function<bool()> done) {
        return std::vector<DesktopStep>{
            {"the Save NC File button shows the file dialog", [&] {
                 messages.clear();
                 desk.ClickToolbarButton(kCommandSaveNcFile);
             },
             [&] { return desk.FileDialogShown(); }},
            {std::move(name), [&] { desk.AnswerFileDialog(program); },
             [&, done] { return FileDialog() == nullptr && !desk.CommandRunning() && done(); }},
        };
    };
    // The refusal comes before a file is asked for.
    steps.push_back({"the Save NC File button refuses the feature and asks for no file",
                     [&] {
                         messages.clear();
                         desk.ClickToolbarButton(kCommandSaveNcFile);
                     },
                     [&] {
                         return Told(messages, {"Phase 1", "no longer has the curves"}) && FileDialog() == nullptr &&
                                !desk.CommandRunning() && !std::filesystem::exists(program);
                     }});
    steps.push_back({"Ctrl+S saves the drawing without the curves",
                     [&] {
                         pointer.KeyDown(top, VK_CONTROL);
                         pointer.Key(top, 'S');
                         pointer.KeyUp(top, VK_CONTROL);
                     },
                     [&] { return desk.Document() != nullptr && !desk.Document()->IsModified(); }});
    steps.push_back({"Ctrl+Y puts the curves back and says so", undoRedo('Y'), [&] {
                         return desk.Document()->GetObjectCount() >= objectsBefore + std::size(kPartCurves) &&
                                Told(messages, {"in the drawing again", "Operation 1: Phase 1"}) &&
                                HasLabel(top, "    Phase 1");
                     }});
    for (DesktopStep& step : saveNc("Save NC File writes the pocket's program", [&] {
             return ReadFile(program).find("G") != std::string::npos;
         }))
        steps.push_back(std::move(step));
    EXPECT_EQ(desk.Run(std::move(steps), "picks_undo_stuck"), "");
    std::filesystem::remove(program);
}

INSTANTIATE_TEST_SUITE_P(Desktops, PicksOnDesktop, ::testing::Values(WindowManager::None, WindowManager::Openbox),
                         Name);

} // namespace
