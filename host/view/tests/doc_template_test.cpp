// Drawings opened through the framework: a multi-document template makes
// the document and its view in an MDI child frame, and the framework's
// save and close commands reach the close question and the save dialog,
// answered through the platform's dialog answer hook.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "host/document/tests/document_test_support.h"
#include "host/view/document_closing.h"
#include "host/view/nuvex_view.h"
#include "host/view/platform_save_prompts.h"
#include "host/view/tests/view_test_app.h"
#include "host/view/tests/view_test_support.h"
#include "platform/framework/docview/app.h"
#include "platform/framework/windows/ids.h"
#include "platform/framework/docview/mdi.h"
#include "platform/user/commdlg.h"
#include "platform/user/inspect.h"

namespace {

// Each answer: the button, and for the save dialog the path.
using Answers = std::vector<DialogAnswer>;

// Each test gets a fresh window system and a fresh app whose close flow uses platform prompts.
// Every dialog the framework raises goes through the hook set here: it is logged in requests and
// answered with the oldest entry still in answers.
class DocTemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        // Set before InitInstance, so the GL setting is already in place when the first view is
        // made.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        AddViewVariables(services);
        // With no queued answer the hook returns IDCANCEL. A dialog a test did not expect
        // therefore neither saves nor closes anything.
        SetDialogAnswerHook([this](const DialogRequest& request) -> std::optional<DialogAnswer> {
            requests.push_back(request);
            if (answers.empty()) {
                return DialogAnswer{IDCANCEL, "", 0};
            }
            DialogAnswer answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
        // The app keeps a pointer to flow, and flow keeps prompts, so both fixture members must
        // outlive app. TearDown resets app before they are destroyed.
        app = std::make_unique<CViewTestApp>("NuvexViewTests", "Nuvex View Tests", services, output, &flow);
        ASSERT_TRUE(app->InitInstance());
    }
    void TearDown() override
    {
        // If SetUp stopped before InitInstance finished, there may be no main window to close.
        if (app != nullptr && app->m_pMainWnd != nullptr) {
            // Whatever is still open closes without being asked.
            answers.assign(8, DialogAnswer{IDNO, "", 0});
            app->CloseProgram();
        }
        app.reset();
        // The hook's lambda captures this, so it is cleared before the fixture goes away.
        SetDialogAnswerHook(nullptr);
        AfxDeleteTempMaps();
        ResetWindowSystem();
    }

    // File New: the new drawing in the active child frame.
    CNuvexDoc* NewDrawing() { return app->NewDrawing(); }
    // SendMessage returns only after the command is handled, so requests already holds every
    // dialog the command raised.
    void Command(UINT id) { app->Frame()->SendMessage(WM_COMMAND, id, 0); }
    std::string Path(const char* name) const { return (folder.Path() / name).string(); }

    TestConfigFolder folder{"nuvex-doctemplate-"};
    TestServices services;
    TestOutput output;
    CPlatformSavePrompts prompts{nullptr, "nuvex", "nvx"};
    // Declared after prompts because flow is built from it, and members are built in declaration
    // order.
    CFrameworkCloseFlow flow{prompts};
    std::unique_ptr<CViewTestApp> app;
    std::vector<DialogRequest> requests;
    Answers answers;
};

TEST_F(DocTemplateTest, FileNewMakesTheDrawingWithItsViewInAnMdiChildFrame)
{
    CNuvexDoc* document = NewDrawing();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetTitle(), CString("Drawing1"));
    CNuvexView* view = ViewOf(document);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument(), document);
    EXPECT_EQ(static_cast<CView*>(view)->GetDocument(), document);
    CFrameWnd* child = view->GetParentFrame();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)));
    EXPECT_EQ(app->Frame()->MDIGetActive(), child);
    EXPECT_EQ(child->GetActiveView(), view);
}

TEST_F(DocTemplateTest, FileSaveOfANewDrawingAsksForANameAndTheDrawingTakesIt)
{
    CNuvexDoc* document = NewDrawing();
    ASSERT_NE(document, nullptr);
    document->SetModifiedFlag(TRUE);
    const std::string file = Path("part.nvx");
    answers = {DialogAnswer{IDOK, file, 0}};
    Command(ID_FILE_SAVE);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, DialogRequestKind::SaveFile);
    // The proposed name is the title plus the extension: "Drawing1" and ".nvx" give
    // "Drawing1.nvx".
    EXPECT_EQ(requests[0].text, "Drawing1.nvx");
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(document->GetPathName(), CString(file.c_str()));
    EXPECT_FALSE(document->IsModified());

    // Saving again goes to the same file without a dialog.
    document->SetModifiedFlag(TRUE);
    Command(ID_FILE_SAVE);
    // The drawing now has a path, so the save makes no new request and the count stays at one.
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_FALSE(document->IsModified());
}

// File Close of a modified drawing: one question, then what each answer
// does to the document and its frame.
TEST_F(DocTemplateTest, FileCloseAsksOnceAndClosesOnlyWhenTheAnswerAllowsIt)
{
    struct Case {
        const char* name;
        Answers answers;
        bool closes;
        bool saved;
        size_t requestCount;
    };
    const std::vector<Case> cases = {
        {"no", {DialogAnswer{IDNO, "", 0}}, true, false, 1},
        {"cancel", {DialogAnswer{IDCANCEL, "", 0}}, false, false, 1},
        {"yes, saved", {DialogAnswer{IDYES, "", 0}, DialogAnswer{IDOK, "saved.nvx", 0}}, true, true, 2},
        {"yes, dialog cancelled", {DialogAnswer{IDYES, "", 0}, DialogAnswer{IDCANCEL, "", 0}}, false, false, 2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CNuvexDoc* document = NewDrawing();
        ASSERT_NE(document, nullptr);
        CFrameWnd* child = ViewOf(document)->GetParentFrame();
        const HWND childWindow = child->m_hWnd;
        document->SetModifiedFlag(TRUE);
        requests.clear();
        answers = test.answers;
        const std::string file = Path("saved.nvx");
        // Only an IDOK save answer gets a path. The temporary folder is known only at run time, so
        // the table's "saved.nvx" is replaced with the full path.
        if (answers.size() > 1 && answers[1].button == IDOK) {
            answers[1].path = file;
        }
        // Removing the file first means the exists check below reflects this case alone, not an
        // earlier one.
        std::filesystem::remove(file);
        Command(ID_FILE_CLOSE);

        ASSERT_EQ(requests.size(), test.requestCount);
        // The first request in every case is the close question; a second one, when present, is
        // the save dialog.
        EXPECT_EQ(requests[0].kind, DialogRequestKind::MessageBox);
        EXPECT_EQ(requests[0].text, kDefaultNotSaved);
        // The handle was saved before the command, so the check works even after the frame object
        // is gone.
        EXPECT_EQ(::IsWindow(childWindow) != FALSE, !test.closes);
        EXPECT_EQ(std::filesystem::exists(file), test.saved);
        if (!test.closes) {
            EXPECT_TRUE(document->IsModified());
            // Leave it for the next case.
            answers = {DialogAnswer{IDNO, "", 0}};
            // Answering No closes the kept drawing, so the next case starts with no drawing left
            // over.
            Command(ID_FILE_CLOSE);
            EXPECT_FALSE(::IsWindow(childWindow));
        }
    }
}

TEST_F(DocTemplateTest, ClosingTheChildFrameAsksOnceAndKeepsTheDrawingOnCancel)
{
    CNuvexDoc* document = NewDrawing();
    ASSERT_NE(document, nullptr);
    CFrameWnd* child = ViewOf(document)->GetParentFrame();
    const HWND childWindow = child->m_hWnd;
    document->SetModifiedFlag(TRUE);
    answers = {DialogAnswer{IDCANCEL, "", 0}};
    // Closing the child frame directly raises the same close question as File Close.
    child->SendMessage(WM_CLOSE);
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_TRUE(::IsWindow(childWindow));

    requests.clear();
    answers = {DialogAnswer{IDNO, "", 0}};
    child->SendMessage(WM_CLOSE);
    // Again only one question: the earlier cancelled close left no answers queued.
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_FALSE(::IsWindow(childWindow));
}

} // namespace
