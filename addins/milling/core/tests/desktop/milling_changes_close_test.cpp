// Milling work is not lost on close: the program started headless with the
// milling add-in opens the saved sample part, adds an operation and a
// pocket through the add-in's commands, and the drawing is then modified,
// so that closing the program shows the save-changes dialog listing it.
// Cancel keeps the program and the drawing as they are. Curves read from
// an NC file into a drawing, untitled or named, make File > Close and
// File > Exit ask the same way.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "addins/milling/core/addin/strimo_ids.h"
#include "addins/milling/core/tests/desktop/strimo_program_support.h"
#include "host/app/nuvex_app.h"
#include "host/app/tests/program_folder_support.h"
#include "host/document/nuvex_doc.h"
#include "host/shell/frames/main_frame.h"
#include "host/shell/dialogs/windows_manager.h"
#include "host/view/nuvex_view.h"
#include "platform/framework/windows/ids.h"
#include "platform/user/commdlg.h"
#include "platform/user/inspect.h"
#include "platform/user/winuser.h"

namespace {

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

// File > Exit's check of the modified drawings, its list answered with
// Cancel: the titles it listed, or none when it did not ask. The program
// must stay running.
std::optional<std::vector<std::string>> CancelledExit(CNuvexApp& app)
{
    std::optional<std::vector<std::string>> listed;
    SetIdleScript([&]() {
        HWND dialog = ::GetActiveWindow();
        if (dialog == nullptr || ::GetDlgItem(dialog, kWindowsManagerList) == nullptr)
            return false;
        listed = ListedTitles();
        ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    EXPECT_FALSE(app.SaveAllModified()) << "Cancel keeps the program running";
    SetIdleScript(nullptr);
    return listed;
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
    IAddin* addin = StrimoAddin(app);
    ASSERT_NE(addin, nullptr) << "the milling add-in was not loaded";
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
    auto run = [&](long command) { ASSERT_TRUE(RunStrimoCommand(app, *frame, addin, command)); };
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
    ASSERT_TRUE(PocketTheSamplePart(*frame, *view));
    ASSERT_FALSE(document->IsCommandActive());
    EXPECT_TRUE(document->IsModified()) << "the pocket marks the drawing modified";
    EXPECT_TRUE(messages.empty()) << messages.front();

    // Closing the program asks, listing the part; Cancel keeps it open.
    const std::vector<std::string> titles{document->GetTitle().GetString()};
    const auto listed = CancelledExit(app);
    SetDialogAnswerHook(nullptr);
    EXPECT_TRUE(listed.has_value()) << "closing asks whether to save"
                                    << (messages.empty() ? "" : ": " + messages.back());
    EXPECT_EQ(listed.value_or(std::vector<std::string>{}), titles);
    EXPECT_TRUE(document->IsModified());
    ReleaseStrimoRecord(app);
}

// The program started with its untitled Drawing1, or with the sample part,
// reads the shipped sample_part.nc by Open NC File: the drawing holds the
// curves and is modified, and File > Close asks (Cancel keeps it open with
// its curves), and so does File > Exit (Cancel keeps the program running).
TEST(MillingChangesClose, CurvesReadFromAnNcFileMakeClosingAsk)
{
    TestProgramFolder folder;
    AddStrimoFiles(folder, StrimoModulePlace::AddIns);
    const std::string nc = (folder.Path() / "samples" / "sample_part.nc").string();
    const std::string part = (folder.Path() / "samples" / "sample_part.nvx").string();
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {{"the untitled Drawing1", {}}, {"the named sample part", {part}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningProgram program(c.arguments);
        ASSERT_TRUE(program.Start());
        CNuvexApp& app = program.App();
        CMainFrame* frame = program.Frame();
        ASSERT_NE(frame, nullptr);
        IAddin* addin = StrimoAddin(app);
        ASSERT_NE(addin, nullptr) << "the milling add-in was not loaded";
        IdleUpdate(*frame);
        CNuvexDoc* document = program.ActiveDocument();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->GetPathName().IsEmpty(), c.arguments.empty());
        EXPECT_FALSE(document->IsModified()) << "the drawing as it was opened";
        const size_t objectsBefore = document->GetObjectCount();

        // The file dialog is answered with the NC file; every question
        // (the close prompt) with Cancel; every message is kept.
        std::vector<std::string> messages;
        std::vector<std::string> questions;
        SetDialogAnswerHook([&](const DialogRequest& request) -> std::optional<DialogAnswer> {
            if (request.kind != DialogRequestKind::MessageBox)
                return DialogAnswer{IDOK, nc, 0};
            if ((request.type & 0xF) == MB_YESNOCANCEL) {
                questions.push_back(request.text);
                return DialogAnswer{IDCANCEL, "", 0};
            }
            messages.push_back(request.text);
            return DialogAnswer{IDOK, "", 0};
        });
        ASSERT_TRUE(RunStrimoCommand(app, *frame, addin, kCommandOpenNcFile));
        IdleUpdate(*frame);
        EXPECT_FALSE(document->IsCommandActive());
        // No operation yet: the file is read in the first dialect, and the
        // person is told so; nothing else is said.
        EXPECT_EQ(messages, std::vector<std::string>{"No active operation has a machine, so the file was read as "
                                                     "Power Control CNC."});
        // Esc in the view, as a person ends whatever runs before closing.
        CNuvexView* view = FirstView(document);
        ASSERT_NE(view, nullptr);
        view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        view->SendMessage(WM_KEYUP, VK_ESCAPE, 0);
        IdleUpdate(*frame);
        const size_t objectsRead = document->GetObjectCount();
        EXPECT_GT(objectsRead, objectsBefore + 10) << "the NC file's curves were drawn";
        EXPECT_TRUE(document->IsModified()) << "reading the NC file changed the drawing";

        frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
        ASSERT_EQ(questions.size(), 1u) << "File > Close asks";
        EXPECT_EQ(program.ActiveDocument(), document) << "Cancel keeps the drawing open";
        EXPECT_EQ(document->GetObjectCount(), objectsRead);

        const std::vector<std::string> titles{document->GetTitle().GetString()};
        const auto listed = CancelledExit(app);
        SetDialogAnswerHook(nullptr);
        EXPECT_TRUE(listed.has_value()) << "File > Exit asks whether to save";
        EXPECT_EQ(listed.value_or(std::vector<std::string>{}), titles);
        EXPECT_TRUE(document->IsModified());
        EXPECT_EQ(document->GetObjectCount(), objectsRead);
        ReleaseStrimoRecord(app);
    }
}

} // namespace
