// A person opening a drawing on a desktop: the fixture drawing, read from
// its nvx file, in a view shown by the sdl back-end on a virtual X server,
// driven by real X pointer and key events: the wheel zooms about the
// cursor, the middle button pans, Ctrl with the middle button orbits, a
// click picks a line, and a point command gets the snapped end point under
// the cursor. The view's state and a few shown pixels are checked.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>

#include "host/document/host_entity_set.h"
#include "host/view/tests/desktop/desktop_fixture.h"
#include "platform/display/screenshot.h"
#include "platform/display/sdl/sdl_display.h"
#include "platform/display/sdl/tests/desktop_session.h"
#include "platform/user/inspect.h"
#include "platform/user/winuser.h"

namespace {

using nuvex::testing::DesktopSession;
using nuvex::testing::Pointer;
using nuvex::testing::PumpMessagesUntil;

constexpr double kTolerance = 1e-6;
// Generous for a loaded machine: every wait ends as soon as the program
// shows the step done; this only ends a hung run.
constexpr int kWaitMs = 20000;
constexpr UINT_PTR kPumpTimer = 1;
// The view's background, white.
constexpr uint32_t kBackground = 0xFFFFFF;

// A command that waits for points: it keeps the last point event.
class PointCommand : public CCountedObject<IAddinCommand, IID_IAddinCommand> {
public:
    HRESULT STDMETHODCALLTYPE Create(IHostDocument*, LONG, LONG_PTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnEvent(LONG event, void* value, LONG final, LONG, LONG* result) override
    {
        if (event == 0x200002 && value != nullptr) {
            const auto* records = static_cast<const double*>(value);
            // Three event value records of 16 bytes, the double first.
            point = CVector3(records[0], records[2], records[4]);
            points += 1;
            lastFinal = final;
        }
        *result = 0;
        return S_OK;
    }
    CVector3 point;
    int points = 0;
    LONG lastFinal = -1;
};

class DesktopViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop = std::make_unique<DesktopSession>(1024, 768);
        START_DESKTOP(*desktop);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        ASSERT_TRUE(desktop->StartBackEnd());
        pointer = &desktop->Input();
        file = ::testing::TempDir() + "/desktop_fixture.nvx";
        ASSERT_TRUE(WriteFixtureDrawing(file));
    }
    void TearDown() override
    {
        drawing.reset();
        pointer = nullptr;
        desktop.reset();
        if (!file.empty()) {
            std::filesystem::remove(file);
        }
    }

    // Runs the message loop until `done` or the time is up.
    bool PumpUntil(const std::function<bool()>& done, int ms = kWaitMs) { return PumpMessagesUntil(done, ms); }
    // Whether the window system holds `key` down.
    static bool KeyHeld(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

    CNuvexView& View() { return drawing->View(); }
    HWND Frame() { return drawing->Frame().m_hWnd; }
    // The screen point of a model point in the view.
    POINT ScreenOf(const CVector3& model)
    {
        CViewTransform& transform = View().Transform();
        POINT client = transform.ClientPointOf(transform.ViewPointOf(model));
        ::ClientToScreen(View().m_hWnd, &client);
        return client;
    }
    POINT ScreenOfClient(POINT client)
    {
        ::ClientToScreen(View().m_hWnd, &client);
        return client;
    }
    // Moves the pointer and waits until the view saw it there.
    bool MoveTo(POINT screen)
    {
        POINT client = screen;
        ::ScreenToClient(View().m_hWnd, &client);
        pointer->Move(Frame(), screen);
        return PumpUntil([&] {
            const POINT seen = View().Transform().CursorClient();
            return seen.x == client.x && seen.y == client.y;
        });
    }

    std::unique_ptr<DesktopSession> desktop;
    Pointer* pointer = nullptr;
    std::unique_ptr<DrawingOnDesktop> drawing;
    std::string file;
};

TEST_F(DesktopViewTest, APersonZoomsPansPicksSnapsAndOrbitsWithTheMouse)
{
    drawing = std::make_unique<DrawingOnDesktop>();
    std::string error;
    ASSERT_TRUE(drawing->Open(file, RECT{100, 80, 580, 440}, error)) << error;
    ASSERT_TRUE(SdlWaitUntilShown(Frame(), kWaitMs)) << "the frame never showed on the X server";
    ::SetTimer(Frame(), kPumpTimer, 50, nullptr);
    ASSERT_EQ(drawing->Document().GetObjectCount(), kFixtureLines.size() + kFixtureMoves.size() + kFixtureArcs.size());
    SCOPED_TRACE(pointer->ThroughX() ? "input through the X test extension" : "input through SDL events");

    // Zoom all framed the drawing: its extents are x -100..100, y -60..160.
    CViewTransform& transform = View().Transform();
    EXPECT_NEAR(transform.PanX(), 0.0, kTolerance);
    EXPECT_NEAR(transform.PanY(), -50.0, kTolerance);
    ASSERT_GT(transform.Scale(), 0.0);

    // A few shown pixels: the bottom line is drawn where the view puts it,
    // the inside of the rectangle away from the lines is background.
    {
        std::vector<uint32_t> shown;
        int width = 0;
        int height = 0;
        RECT frameRect{};
        ::GetWindowRect(Frame(), &frameRect);
        // The colour shown at a model point moved by (dx, dy) pixels; none
        // outside the window.
        auto shownAt = [&](const CVector3& model, int dx, int dy) -> std::optional<uint32_t> {
            const POINT screen = ScreenOf(model);
            const int x = screen.x - frameRect.left + dx;
            const int y = screen.y - frameRect.top + dy;
            if (x < 0 || y < 0 || x >= width || y >= height) {
                return std::nullopt;
            }
            return shown[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] & 0xFFFFFFu;
        };
        // Whether the bottom line shows, read afresh: the loop presents
        // what the view drew when it waits.
        auto lineShown = [&] {
            if (!SdlReadShownPixels(Frame(), &shown, &width, &height)) {
                return false;
            }
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const auto colour = shownAt(CVector3(10.0, -60.0, 0.0), dx, dy);
                    if (colour && *colour != kBackground) {
                        return true;
                    }
                }
            }
            return false;
        };
        EXPECT_TRUE(PumpUntil(lineShown)) << "the bottom line is not on the screen";
        EXPECT_EQ(shownAt(CVector3(70.0, -35.0, 0.0), 0, 0), std::optional<uint32_t>(kBackground))
            << "the empty inside is not background";
        const std::string shot = ::testing::TempDir() + "/desktop_view.png";
        EXPECT_TRUE(SaveWindowScreenshot(Frame(), shot.c_str()));
        std::filesystem::remove(shot);
    }

    // A click on the bottom line selects it.
    const POINT onLine = ScreenOf(CVector3(10.0, -60.0, 0.0));
    ASSERT_TRUE(MoveTo(onLine));
    const uintptr_t lineId = reinterpret_cast<uintptr_t>(drawing->Document().GetObjectAt(0));
    pointer->Click(Frame(), onLine, 1);
    ASSERT_TRUE(PumpUntil([&] { return !drawing->Document().SelectionHandler().GetSelection().empty(); }))
        << "the click picked nothing";
    EXPECT_EQ(drawing->Document().SelectionHandler().GetSelection(), std::vector<uintptr_t>{lineId});
    pointer->Key(Frame(), VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return drawing->Document().SelectionHandler().GetSelection().empty(); }))
        << "Esc left the line picked";

    // A command waiting for points gets the end point the cursor is near.
    auto command = ComPtr<PointCommand>::Share(new PointCommand());
    drawing->Document().PushLevel(0, command.Get());
    CommandLevel& level = drawing->Document().Level(drawing->Document().GetCurrentLevel());
    level.inputKinds = {kPointInput, kPointInput, kPointInput};
    level.options = {kOptionSnaps, kOptionSnaps, kOptionSnaps};
    const CVector3 corner(100.0, -60.0, 0.0);
    POINT nearCorner = ScreenOf(corner);
    nearCorner.x -= 3;
    nearCorner.y += 2;
    ASSERT_TRUE(MoveTo(nearCorner));
    ASSERT_TRUE(PumpUntil([&] { return command->points > 0; })) << "no point event";
    EXPECT_NEAR(command->point.x.GetValue(), 100.0, kTolerance);
    EXPECT_NEAR(command->point.y.GetValue(), -60.0, kTolerance);
    EXPECT_EQ(command->lastFinal, 0);
    EXPECT_NE(drawing->Document().SnapEngine().ResultKind() & 0x1u, 0u);
    drawing->Document().CancelCommand();
    command.Reset();

    // The wheel, one notch forward, zooms by 1.2 about the cursor.
    const POINT wheelAt = ScreenOfClient(POINT{transform.ClientWidth() / 2 + 60, transform.ClientHeight() / 2 - 40});
    ASSERT_TRUE(MoveTo(wheelAt));
    const double scale0 = transform.Scale();
    const double panX0 = transform.PanX();
    const double panY0 = transform.PanY();
    const POINT cursor = transform.CursorView();
    pointer->Wheel(Frame(), wheelAt, 1);
    ASSERT_TRUE(PumpUntil([&] { return std::fabs(transform.Scale() - scale0) > 0.0; })) << "the wheel did not zoom";
    EXPECT_NEAR(transform.Scale(), scale0 * 1.2, kTolerance * scale0);
    EXPECT_NEAR(transform.PanX(), panX0 + cursor.x / scale0 * (1.0 / 1.2 - 1.0), kTolerance);
    EXPECT_NEAR(transform.PanY(), panY0 + cursor.y / scale0 * (1.0 / 1.2 - 1.0), kTolerance);

    // A middle-button drag pans: the drawing follows the mouse.
    const double scale1 = transform.Scale();
    const double panX1 = transform.PanX();
    const double panY1 = transform.PanY();
    const POINT from = wheelAt;
    const POINT to{from.x - 30, from.y + 20};
    pointer->Press(Frame(), from, 2);
    ASSERT_TRUE(PumpUntil([&] { return View().Input().IsMiddleDown(); })) << "the middle button's press never came";
    ASSERT_TRUE(MoveTo(POINT{from.x - 15, from.y + 10}));
    ASSERT_TRUE(MoveTo(to));
    pointer->Release(Frame(), to, 2);
    ASSERT_TRUE(PumpUntil([&] { return !View().Input().IsMiddleDown(); })) << "the middle button's release never came";
    EXPECT_NEAR(transform.PanX(), panX1 + (to.x - from.x) / scale1, kTolerance);
    EXPECT_NEAR(transform.PanY(), panY1 - (to.y - from.y) / scale1, kTolerance);
    EXPECT_DOUBLE_EQ(transform.Scale(), scale1);

    // Ctrl with a middle-button drag to the right turns the view about its
    // second axis by 16 / sqrt(scale) radians per client width.
    const double scale2 = transform.Scale();
    const int width = transform.ClientWidth();
    const POINT orbitFrom = ScreenOfClient(POINT{width / 2, transform.ClientHeight() / 2});
    const POINT orbitTo{orbitFrom.x + 20, orbitFrom.y};
    ASSERT_TRUE(MoveTo(orbitFrom));
    ASSERT_TRUE(pointer->KeyDown(Frame(), VK_CONTROL));
    ASSERT_TRUE(PumpUntil([] { return KeyHeld(VK_CONTROL); })) << "Ctrl never went down";
    pointer->Press(Frame(), orbitFrom, 2);
    ASSERT_TRUE(PumpUntil([&] { return View().Input().IsMiddleDown(); })) << "the middle button's press never came";
    ASSERT_TRUE(MoveTo(orbitTo));
    pointer->Release(Frame(), orbitTo, 2);
    pointer->KeyUp(Frame(), VK_CONTROL);
    ASSERT_TRUE(PumpUntil([&] { return !View().Input().IsMiddleDown() && !KeyHeld(VK_CONTROL); }))
        << "the middle button's release or Ctrl's never came";
    const double angle = 20.0 * 16.0 / std::sqrt(scale2) / width;
    transform.ReadViewOrientation(drawing->Document());
    const CMatrix4& orientation = transform.Orientation();
    // The view direction (the negated third row) turned in the XZ plane.
    const double dx = -orientation(2, 0).GetValue();
    const double dy = -orientation(2, 1).GetValue();
    const double dz = -orientation(2, 2).GetValue();
    EXPECT_NEAR(std::fabs(dx), std::sin(angle), 1e-6);
    EXPECT_NEAR(dy, 0.0, 1e-6);
    EXPECT_NEAR(dz, -std::cos(angle), 1e-6);
    EXPECT_DOUBLE_EQ(transform.Scale(), scale2);
}

} // namespace
