// Milling work is not lost on close: the program started headless with the
// milling add-in opens the saved sample part, adds an operation and a
// pocket through the add-in's commands, and the drawing is then modified,
// so that closing the program shows the save-changes dialog listing it.
// Cancel keeps the program and the drawing as they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addins/milling/core/strimo_ids.h"
#include "addins/milling/core/tests/desktop/strimo_program_support.h"
#include "host/app/nuvex_app.h"
#include "host/app/tests/program_folder_support.h"
#include "host/document/nuvex_doc.h"
#include "host/shell/main_frame.h"
#include "host/shell/windows_manager.h"
#include "host/view/nuvex_view.h"
#include "platform/framework/ids.h"
#include "platform/user/commdlg.h"
#include "platform/user/inspect.h"
#include "platform/user/winuser.h"

namespace {

constexpr UINT kZoomAllCommand = 32777;

// The pocket panel's Z Bottom edit.
constexpr int kZBottom = 201;

// The box round the sample part's pocket (model coordinates).
constexpr double kPocketBoxLeft = 17.0;
constexpr double kPocketBoxBottom = 10.0;
constexpr double kPocketBoxRight = 104.0;
constexpr double kPocketBoxTop = 70.0;

void ClickAt(CNuvexView& view, double x, double y)
{
    const POINT client = view.Transform().ClientPointOf(view.Transform().ViewPointOf(CVector3(x, y, 0.0)));
    const LPARAM at = MAKELPARAM(client.x, client.y);
    view.SendMessage(WM_MOUSEMOVE, 0, at);
    view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    view.SendMessage(WM_LBUTTONUP, 0, at);
    PumpUntilIdle();
}

// The titles the save-changes dialog lists, when it is the active window.
std::vector<std::string> ListedTitles()
{
    std::vector<std::string> titles;
    HWND dialog = ::GetActiveWindow();
    HWND list = dialog != nullptr ? ::GetDlgItem(dialog, kWindowsManagerList) : nullptr;
    if (list == nullptr)
        return titles;
    const auto count = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        titles.emplace_back(text);
    }
    return titles;
}

TEST(MillingChangesClose, AddingAPocketToASavedPartMakesClosingAsk)
{
    TestProgramFolder folder;
    AddStrimoFiles(folder, StrimoModulePlace::AddIns);
    const std::string drawing = (folder.Path() / "samples" / "sample_part.nvx").string();
    RunningProgram program({drawing});
    ASSERT_TRUE(program.Start());
    CNuvexApp& app = program.App();
    CMainFrame* frame = program.Frame();
    ASSERT_NE(frame, nullptr);
    const int addinIndex = app.FindAddinByClsid(CLSID_StrimoAddin);
    ASSERT_GE(addinIndex, 0) << "the milling add-in was not loaded";
    IAddin* addin = app.AddinRecords()[static_cast<size_t>(addinIndex)].addin;
    IdleUpdate(*frame);
    CNuvexDoc* document = program.ActiveDocument();
    ASSERT_NE(document, nullptr);
    CNuvexView* view = FirstView(document);
    ASSERT_NE(view, nullptr);
    frame->SendMessage(WM_COMMAND, kZoomAllCommand, 0);
    IdleUpdate(*frame);
    EXPECT_FALSE(document->IsModified()) << "the part as it was opened";

    // Every message box the commands show is answered and recorded.
    std::vector<std::string> messages;
    SetDialogAnswerHook([&](const DialogRequest& request) -> std::optional<DialogAnswer> {
        if (request.kind != DialogRequestKind::MessageBox)
            return std::nullopt;
        messages.push_back(request.text);
        return DialogAnswer{IDOK, "", 0};
    });
    auto run = [&](long command) {
        const int index = app.FindHostCommand(addin, command);
        ASSERT_GE(index, 0) << command;
        frame->SendMessage(WM_COMMAND, kFirstHostCommandId + static_cast<UINT>(index), 0);
        IdleUpdate(*frame);
    };
    run(kCommandAddOperation);
    ASSERT_TRUE(document->IsCommandActive());
    frame->SendMessage(WM_COMMAND, IDOK, 0);
    IdleUpdate(*frame);
    ASSERT_FALSE(document->IsCommandActive());
    EXPECT_TRUE(document->IsModified()) << "an operation was added";

    // Saved: nothing is left to ask about; the pocket then changes it again.
    ASSERT_TRUE(document->DoSave(drawing.c_str(), TRUE));
    EXPECT_FALSE(document->IsModified());
    run(kCommandPocketMilling);
    ASSERT_TRUE(document->IsCommandActive());
    // The pocket's depth, typed into Z Bottom before the pick reads it.
    HWND depth = FindVisibleControl(frame->GetSafeHwnd(), kZBottom);
    ASSERT_NE(depth, nullptr);
    ::SetWindowTextA(depth, "-5");
    ClickAt(*view, kPocketBoxLeft, kPocketBoxTop);
    ClickAt(*view, kPocketBoxRight, kPocketBoxBottom);
    frame->SendMessage(WM_COMMAND, IDOK, 0);
    IdleUpdate(*frame);
    ASSERT_FALSE(document->IsCommandActive());
    EXPECT_TRUE(document->IsModified()) << "the pocket marks the drawing modified";
    EXPECT_TRUE(messages.empty()) << messages.front();

    // Closing the program asks, listing the part; Cancel keeps it open.
    bool shown = false;
    std::vector<std::string> listed;
    SetIdleScript([&]() {
        HWND dialog = ::GetActiveWindow();
        if (dialog == nullptr || ::GetDlgItem(dialog, kWindowsManagerList) == nullptr)
            return false;
        shown = true;
        listed = ListedTitles();
        ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    EXPECT_FALSE(app.SaveAllModified()) << "Cancel keeps the program running";
    SetIdleScript(nullptr);
    SetDialogAnswerHook(nullptr);
    EXPECT_TRUE(shown) << "closing asks whether to save" << (messages.empty() ? "" : ": " + messages.back());
    EXPECT_EQ(listed, std::vector<std::string>{document->GetTitle().GetString()});
    EXPECT_TRUE(document->IsModified());
    ReleaseStrimoRecord(app);
}

} // namespace
