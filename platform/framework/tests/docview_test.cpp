// The application with an MDI frame, document templates, documents and
// views: command routing through view, document, child frame, main frame
// and application; update-UI states of menu items; several documents and
// views; saving and opening through the archive; the save-changes
// question; the message loop; profile settings and the recent-file list;
// the standard command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/framework/docview/app.h"
#include "platform/framework/windows/cmdui.h"
#include "platform/framework/docview/doctemplate.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/windows/ids.h"
#include "platform/framework/docview/mdi.h"
#include "platform/framework/windows/menu.h"
#include "platform/framework/docview/view.h"
#include "platform/user/commdlg.h"
#include "platform/user/input.h"
#include "platform/user/inspect.h"

namespace {

using Log = std::vector<std::string>;
// Every route handler, copy handler and key handler appends one line here, and SetUp clears it.
// The tests compare the whole sequence, so the order of the appends is exactly what the routing
// checks test.
Log g_log;

// The main frame loads its resources from kMainResource in InitInstance. The document template is
// built on kDocResource.
constexpr UINT kMainResource = 128;
constexpr UINT kDocResource = 129;
constexpr UINT kRouteCommand = 32800;  // every target sees it and passes it on
constexpr UINT kGridCommand = 32801;   // the view checks it
// Only the application's message map handles this command. It still has to reach that map, even
// though the view, the document and both frames have no entry for it.
constexpr UINT kAppOnlyCommand = 32802;
// Only the main frame's message map handles this command. It must be found even though the route
// passes through the view, the document and the child frame first.
constexpr UINT kFrameOnlyCommand = 32803;

// Each target notes the command and passes it on (FALSE).
#define NUVEX_ROUTE_NOTE(who)                         \
    BOOL OnRoute(UINT)                               \
    {                                                \
        g_log.push_back(who);                        \
        return FALSE;                                \
    }

// The document's data is one string and one number. Serialize writes and reads the pair, a new
// document starts as "new" and 1, and DeleteContents resets the pair to empty and 0.
class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    CString m_text;
    LONG m_number = 0;
    bool m_gridOn = false;

    // Storing and loading must use the same order, text first and number second. Otherwise a saved
    // file reads back into the wrong fields, and the damaged-file test expects a short or bad
    // stream to be refused.
    void Serialize(CArchive& archive) override
    {
        if (archive.IsStoring()) {
            archive << m_text << m_number;
        } else {
            archive >> m_text >> m_number;
        }
    }
    // If the base call fails, this returns FALSE without filling in the values. Otherwise "new"
    // and 1 make a fresh document distinguishable from a cleared one, which holds empty and 0.
    BOOL OnNewDocument() override
    {
        if (!CDocument::OnNewDocument()) {
            return FALSE;
        }
        m_text = "new";
        m_number = 1;
        return TRUE;
    }
    void DeleteContents() override
    {
        m_text.Empty();
        m_number = 0;
    }

protected:
    // The macro adds OnRoute, which logs "document" and returns FALSE. Through ON_COMMAND_EX that
    // FALSE sends the command on to the next target instead of ending the route.
    NUVEX_ROUTE_NOTE("document")
    void OnCopy() { g_log.push_back("document copy " + std::string(GetTitle().GetString())); }
    DECLARE_MESSAGE_MAP()
};

// IMPLEMENT_DYNCREATE lets the template create this document from its RUNTIME_CLASS, which happens
// when OnFileNew or OpenDocumentFile runs.
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND_EX(kRouteCommand, OnRoute)
    ON_COMMAND(ID_EDIT_COPY, OnCopy)
END_MESSAGE_MAP()

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)
public:
    int m_draws = 0;
    int m_initialUpdates = 0;
    // This holds one entry per OnUpdate call, in call order. Tests clear it before calling
    // UpdateAllViews, so only that call's hints remain.
    std::vector<LPARAM> m_hints;
    // The cast is valid because the template pairs this view with CTestDoc. It must not be used
    // before the view is attached to its document.
    CTestDoc* Doc() const { return static_cast<CTestDoc*>(GetDocument()); }

    // The message-loop test uses this count to check that the view was painted before the first
    // idle turn.
    void OnDraw(CDC*) override { ++m_draws; }
    // The count is raised before the base call. The two-document test expects exactly 1 per view.
    void OnInitialUpdate() override
    {
        ++m_initialUpdates;
        CView::OnInitialUpdate();
    }
    // The hint is recorded before the base handling. Because UpdateAllViews skips the sender, the
    // sender's list stays empty while each other view receives the hint.
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override
    {
        m_hints.push_back(hint);
        CView::OnUpdate(sender, hint, hintObject);
    }

protected:
    // This logs "view". The view is the first target that WM_COMMAND reaches from the main frame.
    NUVEX_ROUTE_NOTE("view")
    void OnUpdateGrid(CCmdUI* cmdUI) { cmdUI->SetCheck(Doc()->m_gridOn ? 1 : 0); }
    // The grid flag lives on the document, not on the view. All windows onto one document
    // therefore share the same check state, since OnUpdateGrid reads it through Doc().
    void OnGrid() { Doc()->m_gridOn = !Doc()->m_gridOn; }
    // Only key-down is handled. One Escape press and release therefore logs exactly one line, with
    // the key code.
    void OnKeyDown(UINT key, UINT, UINT) { g_log.push_back("view key " + std::to_string(key)); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_COMMAND_EX(kRouteCommand, OnRoute)
    ON_COMMAND(kGridCommand, OnGrid)
    ON_UPDATE_COMMAND_UI(kGridCommand, OnUpdateGrid)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class CTestChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CTestChildFrame)
protected:
    // This logs "child frame", the third stop, after the view and the document.
    NUVEX_ROUTE_NOTE("child frame")
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CTestChildFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CTestChildFrame, CMDIChildWnd)
    ON_COMMAND_EX(kRouteCommand, OnRoute)
END_MESSAGE_MAP()

class CTestMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CTestMainFrame)
protected:
    // This logs "main frame", the fourth stop. OnFrameOnly is reached for kFrameOnlyCommand
    // without any lower target handling it.
    NUVEX_ROUTE_NOTE("main frame")
    void OnFrameOnly() { g_log.push_back("main frame only"); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CTestMainFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CTestMainFrame, CMDIFrameWnd)
    ON_COMMAND_EX(kRouteCommand, OnRoute)
    ON_COMMAND(kFrameOnlyCommand, OnFrameOnly)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
public:
    // "FrameworkTests" is the name passed to CWinApp, and the same name is used again for the
    // second app in the profile tests.
    CTestApp() : CWinApp("FrameworkTests") {}

    // The registry key must be set before LoadStdProfileSettings, or the recent-file list and
    // settings would load from elsewhere. Returns FALSE only when LoadFrame fails, which the
    // fixture treats as a setup failure.
    BOOL InitInstance() override
    {
        SetRegistryKey("Nuvex Framework Tests");
        // Four recent-file slots: a fifth distinct name pushes the oldest one out, as the profile
        // test checks.
        LoadStdProfileSettings(4);
        // Each new document gets a CTestChildFrame holding one CTestView. The template is stored
        // in m_docTemplate so tests can read m_docList, m_hMenuShared and m_nUntitledCount.
        m_docTemplate = new CMultiDocTemplate(kDocResource, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChildFrame),
                                              RUNTIME_CLASS(CTestView));
        AddDocTemplate(m_docTemplate);
        auto* frame = new CTestMainFrame;
        if (!frame->LoadFrame(kMainResource, WS_OVERLAPPEDWINDOW)) {
            return FALSE;
        }
        // m_pMainWnd is set only after LoadFrame succeeds. Frame(), Command() and TearDown all
        // reach the frame through it.
        m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        return TRUE;
    }
    // After the main window closes, m_pMainWnd is null, so Frame() must not be used once a test
    // has closed it.
    CTestMainFrame* Frame() const { return static_cast<CTestMainFrame*>(m_pMainWnd); }
    CMultiDocTemplate* m_docTemplate = nullptr;

protected:
    // This logs "application", the last stop of the route.
    NUVEX_ROUTE_NOTE("application")
    void OnAppOnly() { g_log.push_back("application only"); }
    DECLARE_MESSAGE_MAP()
};

// ID_FILE_NEW maps to OnFileNew, the same method NewDocument calls directly.
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND_EX(kRouteCommand, OnRoute)
    ON_COMMAND(kAppOnlyCommand, OnAppOnly)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
END_MESSAGE_MAP()

// A menu item's state as the update pass left it.
struct ItemState {
    bool enabled;
    bool checked;
};

// Reads the item by command id. An item counts as enabled when MF_GRAYED is clear, and as checked
// when MF_CHECKED is set.
ItemState StateOf(HMENU menu, UINT id)
{
    const UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
    return {(state & MF_GRAYED) == 0, (state & MF_CHECKED) != 0};
}

// Returns null for a document with no views. Otherwise it returns the first view in the document's
// list, cast to CTestView.
CTestView* FirstView(CDocument* document)
{
    POSITION position = document->GetFirstViewPosition();
    return position != nullptr ? static_cast<CTestView*>(document->GetNextView(position)) : nullptr;
}

class DocViewTest : public ::testing::Test {
protected:
    // Each test gets a fresh window system and log, and a config directory named from the process
    // id and the test name. The environment variable points there before the app is created, so
    // settings never carry between tests or parallel runs.
    void SetUp() override
    {
        ResetWindowSystem();
        g_log.clear();
        m_configDir = std::filesystem::temp_directory_path() /
                      ("nuvex-docview-" + std::to_string(getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_configDir);
        setenv("NUVEX_CONFIG_DIR", m_configDir.c_str(), 1);
        // The hook records every dialog request and answers from m_answers in queue order,
        // removing each answer as it is used.
        SetDialogAnswerHook([this](const DialogRequest& request) -> std::optional<DialogAnswer> {
            m_requests.push_back(request);
            if (m_answers.empty()) {
                // Once the queue is empty, every question is answered with IDCANCEL. A test that
                // queues nothing therefore gets Cancel every time.
                return DialogAnswer{IDCANCEL, "", 0};
            }
            DialogAnswer answer = m_answers.front();
            m_answers.erase(m_answers.begin());
            return answer;
        });
        m_app = std::make_unique<CTestApp>();
        ASSERT_TRUE(m_app->InitInstance());
    }
    // Tests that already closed the main window leave m_pMainWnd null, so closing is skipped. The
    // pointer is checked again before DestroyWindow, after CloseAllDocuments.
    void TearDown() override
    {
        if (m_app != nullptr && m_app->m_pMainWnd != nullptr) {
            m_app->CloseAllDocuments(TRUE);
            if (m_app->m_pMainWnd != nullptr) {
                m_app->m_pMainWnd->DestroyWindow();
            }
        }
        m_app.reset();
        SetDialogAnswerHook(nullptr);
        // Temporary wrappers, such as those from CMenu::FromHandle, are freed before the window
        // system is reset underneath them.
        AfxDeleteTempMaps();
        ResetWindowSystem();
        unsetenv("NUVEX_CONFIG_DIR");
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing during teardown.
        std::filesystem::remove_all(m_configDir, ignored);
    }

    // The new child becomes the active one, so reading the active child's document right after
    // OnFileNew returns the new document. Returns null if no child is active.
    CTestDoc* NewDocument()
    {
        m_app->OnFileNew();
        CMDIChildWnd* child = m_app->Frame()->MDIGetActive();
        return child != nullptr ? static_cast<CTestDoc*>(child->GetActiveDocument()) : nullptr;
    }
    // The id goes in the low word with a high word of 0 and lParam 0. Routing starts at the main
    // frame and goes down to the active child's view.
    LRESULT Command(UINT id) { return m_app->Frame()->SendMessage(WM_COMMAND, id, 0); }
    // Paths stay inside the per-test directory, which TearDown removes.
    std::string TempPath(const char* name) const { return (m_configDir / name).string(); }

    std::filesystem::path m_configDir;
    std::unique_ptr<CTestApp> m_app;
    std::vector<DialogRequest> m_requests;
    std::vector<DialogAnswer> m_answers;
};

// Every handler in the route returns FALSE, so each target sees the command. The log must show
// view, document, child frame, main frame and application in that order.
TEST_F(DocViewTest, CommandRoutingReachesViewDocumentChildFrameMainFrameAndApplicationInOrder)
{
    CTestDoc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    Command(kRouteCommand);
    EXPECT_EQ(g_log, (Log{"view", "document", "child frame", "main frame", "application"}));

    g_log.clear();
    // The log follows the send order: the application-only command first, then the frame-only
    // command.
    Command(kAppOnlyCommand);
    Command(kFrameOnlyCommand);
    EXPECT_EQ(g_log, (Log{"application only", "main frame only"}));
}

TEST_F(DocViewTest, TwoDocumentsGetTheirOwnFramesAndTheActiveOneTakesTheCommands)
{
    // Untitled documents are numbered from the template's counter, so they are titled Doc1 and
    // then Doc2.
    CTestDoc* first = NewDocument();
    CTestDoc* second = NewDocument();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    EXPECT_STREQ(first->GetTitle(), "Doc1");
    EXPECT_STREQ(second->GetTitle(), "Doc2");
    EXPECT_EQ(m_app->m_docTemplate->m_docList.GetCount(), 2);

    CMDIFrameWnd* frame = m_app->Frame();
    EXPECT_EQ(frame->GetActiveFrame()->GetActiveDocument(), second);
    Command(ID_EDIT_COPY);
    // Activating the first document's frame redirects Copy. The log must read Doc2 first, sent
    // while Doc2 was active, then Doc1.
    frame->MDIActivate(FirstView(first)->GetParentFrame());
    EXPECT_EQ(frame->GetActiveFrame()->GetActiveDocument(), first);
    Command(ID_EDIT_COPY);
    EXPECT_EQ(g_log, (Log{"document copy Doc2", "document copy Doc1"}));

    // Each view got its first update once, and the frames' captions name
    // their documents.
    CTestView* view = FirstView(second);
    EXPECT_EQ(view->m_initialUpdates, 1);
    CString caption;
    view->GetParentFrame()->GetWindowText(caption);
    // The child frame's caption is the document title.
    EXPECT_STREQ(caption, "Doc2");
    // The document type's menu is on the main frame while a child is active.
    EXPECT_EQ(::GetMenu(frame->m_hWnd), m_app->m_docTemplate->m_hMenuShared);
}

// However the main frame gets the focus back (it is given it, or it is
// activated again when a dialog or a popup that had the activation goes),
// the keys reach the active child's view; with no child open the frame
// keeps the focus itself.
TEST_F(DocViewTest, KeysReachTheActiveViewWhenTheFrameTakesTheFocusBack)
{
    CTestDoc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    CTestView* view = FirstView(document);
    CMDIFrameWnd* frame = m_app->Frame();
    // A window that takes the activation and the focus, then goes.
    auto passingWindow = [&](bool destroy) {
        // The popup is owned by the main frame and takes activation and focus. With destroy true
        // it is destroyed while still visible; with false it is hidden first. Either way
        // activation has to come back to the frame.
        HWND popup = ::CreateWindowExA(0, "#32770", "passing", WS_POPUP | WS_VISIBLE, 10, 10, 100, 60, frame->m_hWnd,
                                       nullptr, nullptr, nullptr);
        ::SetActiveWindow(popup);
        ::SetFocus(popup);
        if (!destroy) {
            ::ShowWindow(popup, SW_HIDE);
        }
        ::DestroyWindow(popup);
    };
    struct Row {
        const char* name;
        std::function<void()> act;
    };
    const Row rows[] = {
        {"the frame is given the focus", [&] { frame->SetFocus(); }},
        {"a popup that had the activation is destroyed", [&] { passingWindow(true); }},
        {"a dialog that had the activation is hidden first", [&] { passingWindow(false); }},
        {"the frame is activated again", [&] {
             ::SetActiveWindow(nullptr);
             ::SetActiveWindow(frame->m_hWnd);
         }},
    };
    // Focus is cleared before each row, so the check proves the row itself put focus on the view.
    // PumpUntilIdle lets pending activation messages finish before the key is injected.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ::SetFocus(nullptr);
        row.act();
        EXPECT_EQ(::GetFocus(), view->m_hWnd);
        PumpUntilIdle();
        g_log.clear();
        InjectKey(VK_ESCAPE, KeyAction::Down);
        InjectKey(VK_ESCAPE, KeyAction::Up);
        PumpUntilIdle();
        EXPECT_EQ(g_log, (Log{"view key " + std::to_string(VK_ESCAPE)}));
    }

    // With no child left, the frame has no view to pass the focus to and keeps it.
    m_app->CloseAllDocuments(FALSE);
    frame->SetFocus();
    EXPECT_EQ(::GetFocus(), frame->m_hWnd);
}

TEST_F(DocViewTest, MenuItemsFollowTheirHandlersAndUpdateHandlers)
{
    CMDIFrameWnd* frame = m_app->Frame();
    CTestDoc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    HMENU bar = ::GetMenu(frame->m_hWnd);
    // The Edit popup is taken as the bar's second submenu, at index 1.
    HMENU edit = ::GetSubMenu(bar, 1);
    // The update pass sets each item's enabled and checked state from the route's handlers and
    // update handlers.
    frame->UpdateMenuState(CMenu::FromHandle(edit));
    // Copy has a document handler, Paste has none, Grid is checked by the
    // view's update handler.
    EXPECT_TRUE(StateOf(edit, ID_EDIT_COPY).enabled);
    EXPECT_FALSE(StateOf(edit, ID_EDIT_PASTE).enabled);
    EXPECT_TRUE(StateOf(edit, kGridCommand).enabled);
    EXPECT_FALSE(StateOf(edit, kGridCommand).checked);

    // Grid flips m_gridOn from false to true, so the next update pass shows the item checked.
    Command(kGridCommand);
    frame->UpdateMenuState(CMenu::FromHandle(edit));
    EXPECT_TRUE(StateOf(edit, kGridCommand).checked);

    // A disabled item's command (through an accelerator) does nothing.
    g_log.clear();
    // A high word of 1 marks the command as coming from an accelerator. Paste has no handler
    // anywhere on the route, so nothing is logged.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_EDIT_PASTE, 1), 0);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(DocViewTest, NewWindowShowsTheSameDocumentAndUpdatesReachTheOtherViews)
{
    CTestDoc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    CTestView* first = FirstView(document);
    // ID_WINDOW_NEW opens a second child frame onto the same document instead of creating a new
    // document.
    Command(ID_WINDOW_NEW);
    ASSERT_EQ(document->GetViewCount(), 2);
    // Walking the position past the first view leaves the second entry, the view created by
    // ID_WINDOW_NEW.
    POSITION position = document->GetFirstViewPosition();
    document->GetNextView(position);
    auto* second = static_cast<CTestView*>(document->GetNextView(position));
    CString caption;
    second->GetParentFrame()->GetWindowText(caption);
    // With two windows on one document, the second window's caption is the title, a colon and the
    // window number.
    EXPECT_STREQ(caption, "Doc1:2");

    first->m_hints.clear();
    second->m_hints.clear();
    // The first view is the sender, so it is skipped. Only the second view records the hint 42.
    document->UpdateAllViews(first, 42);
    EXPECT_TRUE(first->m_hints.empty());
    EXPECT_EQ(second->m_hints, (std::vector<LPARAM>{42}));

    // Closing one window keeps the document; closing the last closes it.
    second->GetParentFrame()->SendMessage(WM_CLOSE);
    // Closing one of two windows removes only that view, and the document stays in the template
    // list.
    EXPECT_EQ(document->GetViewCount(), 1);
    EXPECT_EQ(m_app->m_docTemplate->m_docList.GetCount(), 1);
    first->GetParentFrame()->SendMessage(WM_CLOSE);
    // Closing the last view closes the document, so the list empties and no child is active.
    EXPECT_EQ(m_app->m_docTemplate->m_docList.GetCount(), 0);
    EXPECT_EQ(m_app->Frame()->MDIGetActive(), nullptr);
    // Without a child the frame shows its own menu again.
    m_app->Frame()->OnUpdateFrameMenu(nullptr);
    // OnUpdateFrameMenu(nullptr) puts the frame's default menu back, in place of the template's
    // shared menu.
    EXPECT_EQ(::GetMenu(m_app->Frame()->m_hWnd), m_app->Frame()->m_hMenuDefault);
}

// A save with an explicit path clears the modified flag and retitles the document to the file
// name. After closing, reopening through the archive must restore both fields, including the
// negative number.
TEST_F(DocViewTest, SavedDocumentOpensWithItsDataNameAndRecentFileEntry)
{
    CTestDoc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    document->m_text = "pocket with island";
    document->m_number = -77;
    document->SetModifiedFlag();
    const std::string path = TempPath("part.tst");
    ASSERT_TRUE(document->DoSave(path.c_str()));
    EXPECT_FALSE(document->IsModified());
    EXPECT_STREQ(document->GetTitle(), "part.tst");
    document->OnCloseDocument();

    CDocument* opened = m_app->OpenDocumentFile(path.c_str());
    ASSERT_NE(opened, nullptr);
    auto* reopened = static_cast<CTestDoc*>(opened);
    EXPECT_STREQ(reopened->m_text, "pocket with island");
    EXPECT_EQ(reopened->m_number, -77);
    EXPECT_STREQ(reopened->GetPathName(), path.c_str());
    ASSERT_NE(m_app->m_pRecentFileList, nullptr);
    // The opened path becomes entry 0 of the recent-file list.
    EXPECT_STREQ((*m_app->m_pRecentFileList)[0], path.c_str());
    // Opening it again brings the open document forward.
    EXPECT_EQ(m_app->OpenDocumentFile(path.c_str()), opened);
    // Opening the same path again returns the open document, so the template still lists only one.
    EXPECT_EQ(m_app->m_docTemplate->m_docList.GetCount(), 1);
}

TEST_F(DocViewTest, DamagedFilesAreRefusedWithAMessageAndLeaveNoDocument)
{
    struct DamagedCase {
        const char* name;
        std::string bytes;
    };
    const DamagedCase cases[] = {
        {"empty file", ""},
        {"text shorter than its length", std::string("\x20" "abc", 4)},
        {"number cut short", std::string("\x02" "ab\x01\x02", 5)},
        {"huge length prefix", std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7)},
    };
    // Each case must end with a null result, no document left in the template list, and exactly
    // one message box with this text.
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempPath("damaged.tst");
        // The same path is overwritten on every iteration with that case's bytes.
        std::ofstream(path, std::ios::binary) << c.bytes;
        m_requests.clear();
        EXPECT_EQ(m_app->OpenDocumentFile(path.c_str()), nullptr);
        EXPECT_EQ(m_app->m_docTemplate->m_docList.GetCount(), 0);
        ASSERT_EQ(m_requests.size(), 1u);
        EXPECT_EQ(m_requests[0].kind, DialogRequestKind::MessageBox);
        EXPECT_EQ(m_requests[0].text, "Unexpected file format.");
    }
    // A missing file is reported too.
    m_requests.clear();
    EXPECT_EQ(m_app->OpenDocumentFile(TempPath("missing.tst").c_str()), nullptr);
    // A missing file also produces exactly one dialog request. Its text is not checked.
    EXPECT_EQ(m_requests.size(), 1u);
}

TEST_F(DocViewTest, ClosingAModifiedDocumentAsksWhetherToSave)
{
    struct CloseCase {
        const char* name;
        std::vector<DialogAnswer> answers;
        bool closed;
        bool savedFile;
    };
    // The document is untitled, so answering Yes opens a file-name dialog. An IDOK answer carrying
    // this path saves the file there.
    const std::string path = TempPath("saved.tst");
    const CloseCase cases[] = {
        {"cancel keeps the document", {{IDCANCEL, "", 0}}, false, false},
        {"no closes without saving", {{IDNO, "", 0}}, true, false},
        {"yes asks for a name and saves", {{IDYES, "", 0}, {IDOK, path, 0}}, true, true},
        {"yes then cancelling the name keeps it", {{IDYES, "", 0}, {IDCANCEL, "", 0}}, false, false},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is deleted before each case so that the existence check reflects this case
        // alone.
        std::filesystem::remove(path);
        CTestDoc* document = NewDocument();
        ASSERT_NE(document, nullptr);
        document->SetModifiedFlag();
        m_requests.clear();
        m_answers = c.answers;
        FirstView(document)->GetParentFrame()->SendMessage(WM_CLOSE);
        ASSERT_FALSE(m_requests.empty());
        // The untitled counter keeps rising across iterations, giving Doc1, then Doc2 and so on.
        // The expected title is therefore built from m_nUntitledCount.
        EXPECT_EQ(m_requests[0].text, "Save changes to Doc" + std::to_string(m_app->m_docTemplate->m_nUntitledCount) + "?");
        EXPECT_EQ(m_requests[0].type & MB_TYPEMASK, MB_YESNOCANCEL);
        // The document is expected to be closed after No, or after Yes followed by a successful
        // save. After Cancel at either dialog it stays.
        EXPECT_EQ(m_app->m_docTemplate->m_docList.GetCount(), c.closed ? 0 : 1);
        EXPECT_EQ(std::filesystem::exists(path), c.savedFile);
        // A document that survived is marked clean and closed directly, so the next case starts
        // with an empty list and no extra question.
        if (!c.closed) {
            document->SetModifiedFlag(FALSE);
            document->OnCloseDocument();
        }
    }
}

// Closing the main window asks about each modified document in order: Doc1 first, then Doc2.
TEST_F(DocViewTest, ClosingTheMainWindowAsksAboutEveryModifiedDocument)
{
    CTestDoc* first = NewDocument();
    CTestDoc* second = NewDocument();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->SetModifiedFlag();
    second->SetModifiedFlag();
    // The second question is cancelled: nothing closes, nothing is lost.
    m_answers = {{IDNO, "", 0}, {IDCANCEL, "", 0}};
    m_app->Frame()->SendMessage(WM_CLOSE);
    // Cancelling the second question stops the whole close. The first document, already answered
    // No, also stays open, and the main window survives.
    ASSERT_EQ(m_requests.size(), 2u);
    EXPECT_EQ(m_requests[0].text, "Save changes to Doc1?");
    EXPECT_EQ(m_requests[1].text, "Save changes to Doc2?");
    ASSERT_NE(m_app->m_pMainWnd, nullptr);
    EXPECT_EQ(m_app->m_docTemplate->m_docList.GetCount(), 2);

    m_requests.clear();
    m_answers = {{IDNO, "", 0}, {IDNO, "", 0}};
    m_app->Frame()->SendMessage(WM_CLOSE);
    EXPECT_EQ(m_requests.size(), 2u);
    // Once both questions are answered No, the main window is destroyed and m_pMainWnd becomes
    // null. TearDown then skips closing it.
    EXPECT_EQ(m_app->m_pMainWnd, nullptr);
    EXPECT_EQ(m_app->m_docTemplate->m_docList.GetCount(), 0);
}

TEST_F(DocViewTest, MessageLoopRunsIdleUpdatesAndEndsWhenTheMainWindowCloses)
{
    CTestDoc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    CTestView* view = FirstView(document);
    int idleTurns = 0;
    // The script runs once for each idle turn. On the first turn it posts WM_CLOSE, and the loop
    // has to end without a second idle turn.
    SetIdleScript([&]() {
        ++idleTurns;
        if (idleTurns == 1) {
            // The view was painted before the loop went idle.
            EXPECT_GE(view->m_draws, 1);
            m_app->Frame()->PostMessage(WM_CLOSE);
            return true;
        }
        return false;
    });
    // Run returns only after the main window is gone, with exit code 0.
    const int exitCode = m_app->Run();
    SetIdleScript(nullptr);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(idleTurns, 1);
    EXPECT_EQ(m_app->m_pMainWnd, nullptr);
    EXPECT_EQ(m_app->m_docTemplate->m_docList.GetCount(), 0);
}

TEST_F(DocViewTest, ProfileSettingsAndRecentFilesPersistInTheRegistry)
{
    // A missing value returns the default, 7.
    EXPECT_EQ(m_app->GetProfileInt("Settings", "Zoom", 7), 7u);
    EXPECT_TRUE(m_app->WriteProfileInt("Settings", "Zoom", -3));
    // The stored -3 comes back through an unsigned return type, so it is cast back to int to
    // compare.
    EXPECT_EQ(static_cast<int>(m_app->GetProfileInt("Settings", "Zoom", 7)), -3);
    EXPECT_TRUE(m_app->WriteProfileString("Settings", "Language", "EN"));
    EXPECT_STREQ(m_app->GetProfileString("Settings", "Language", "DE"), "EN");
    const BYTE bytes[] = {1, 0, 255};
    EXPECT_TRUE(m_app->WriteProfileBinary("Bars", "State", bytes, sizeof bytes));
    std::vector<BYTE> read;
    // The binary value round-trips byte for byte, including the 0 and the 255.
    EXPECT_TRUE(m_app->GetProfileBinary("Bars", "State", read));
    EXPECT_EQ(read, (std::vector<BYTE>{1, 0, 255}));
    // Writing nullptr deletes the value, so the next read falls back to the default "DE".
    EXPECT_TRUE(m_app->WriteProfileString("Settings", "Language", nullptr));
    EXPECT_STREQ(m_app->GetProfileString("Settings", "Language", "DE"), "DE");

    // Five files into a list of four: the oldest drops out; a repeat moves
    // to the front.
    for (const char* name : {"a.tst", "b.tst", "c.tst", "d.tst", "e.tst", "c.tst"}) {
        // Each add puts the name at the front. After a, b, c and d the list is d c b a. Adding e
        // drops a to give e d c b, and the repeated c moves to the front to give c e d b.
        m_app->AddToRecentFileList(name);
    }
    // The list is saved under the registry key, and a second app with the same key and size loads
    // it back.
    m_app->SaveStdProfileSettings();
    CTestApp second;
    second.SetRegistryKey("Nuvex Framework Tests");
    second.LoadStdProfileSettings(4);
    ASSERT_NE(second.m_pRecentFileList, nullptr);
    std::vector<std::string> files;
    for (int i = 0; i < second.m_pRecentFileList->GetCount(); ++i) {
        files.emplace_back((*second.m_pRecentFileList)[i].GetString());
    }
    EXPECT_EQ(files, (std::vector<std::string>{"c.tst", "e.tst", "d.tst", "b.tst"}));
}

TEST_F(DocViewTest, FileDialogsStartInTheFolderLastUsedAfterARestart)
{
    // A file chosen in a dialog before the program ends: the next start's
    // dialogs start in its folder, not in the home folder.
    const std::filesystem::path used = std::filesystem::path(::testing::TempDir()) / "docview_last_folder";
    std::filesystem::create_directories(used);
    const std::string chosen = (used / "part.tst").string();
    // This hook answers the save dialog with a file in the used folder, so the dialog records that
    // folder.
    SetDialogAnswerHook([&](const DialogRequest&) -> std::optional<DialogAnswer> {
        DialogAnswer answer;
        answer.path = chosen;
        return answer;
    });
    // The buffer holds single-byte chars, so nMaxFile is its size in bytes.
    char file[512] = {};
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    // Saving the settings here is what carries the last-used folder into the next start.
    m_app->SaveStdProfileSettings();

    // The restart: the dialogs have forgotten, the settings have not.
    SetFileDialogFolder(nullptr);
    CTestApp second;
    second.SetRegistryKey("Nuvex Framework Tests");
    second.LoadStdProfileSettings(4);
    std::vector<DialogRequest> asked;
    SetDialogAnswerHook([&](const DialogRequest& request) -> std::optional<DialogAnswer> {
        asked.push_back(request);
        DialogAnswer answer;
        answer.button = IDCANCEL;
        return answer;
    });
    // The file name is cleared so the open dialog starts from the folder alone.
    std::memset(file, 0, sizeof file);
    // The dialog is cancelled, so GetOpenFileNameA returns FALSE. The recorded request still shows
    // the folder it started in.
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    SetDialogAnswerHook(nullptr);
    // The folder is cleared again so it does not carry into later tests.
    SetFileDialogFolder(nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].folder, used.string());
    std::filesystem::remove_all(used);
}

// Entries show most recent first, with mnemonics &1 and &2 and only the file name: two.tst is
// above one.tst.
TEST_F(DocViewTest, RecentFilesAppearInTheFileMenu)
{
    m_app->AddToRecentFileList("/work/one.tst");
    m_app->AddToRecentFileList("/work/two.tst");
    NewDocument();
    HMENU file = ::GetSubMenu(::GetMenu(m_app->Frame()->m_hWnd), 0);
    m_app->Frame()->UpdateMenuState(CMenu::FromHandle(file));
    CString first;
    CString second;
    CMenu::FromHandle(file)->GetMenuString(ID_FILE_MRU_FILE1, first, MF_BYCOMMAND);
    CMenu::FromHandle(file)->GetMenuString(ID_FILE_MRU_FILE2, second, MF_BYCOMMAND);
    EXPECT_STREQ(first, "&1 two.tst");
    EXPECT_STREQ(second, "&2 one.tst");
    EXPECT_TRUE(StateOf(file, ID_FILE_MRU_FILE2).enabled);
    // FILE2 sits at position 3, directly after FILE1, and position 4 is the separator, whose id is
    // 0.
    EXPECT_EQ(::GetMenuItemID(file, 3), ID_FILE_MRU_FILE2);
    EXPECT_EQ(::GetMenuItemID(file, 4), 0u);  // the separator after the list
}

// Switches are accepted with either / or -, in any letter case. A bare name means open, /p with a
// name means print, and -Embedding both sets the embedded flag and makes no document.
TEST(CommandLineTest, StandardSwitchesAndFileNames)
{
    struct CommandLineCase {
        const char* name;
        std::vector<const char*> args;
        CCommandLineInfo::ShellCommand command;
        const char* file;
        bool embedded;
    };
    const CommandLineCase cases[] = {
        {"nothing makes a new document", {}, CCommandLineInfo::FileNew, "", false},
        {"a file opens it", {"part.nvx"}, CCommandLineInfo::FileOpen, "part.nvx", false},
        {"print", {"/p", "part.nvx"}, CCommandLineInfo::FilePrint, "part.nvx", false},
        {"embedded server makes nothing", {"-Embedding"}, CCommandLineInfo::FileNothing, "", true},
        {"registration", {"/RegServer"}, CCommandLineInfo::AppRegister, "", false},
        {"unregistration", {"/unregserver"}, CCommandLineInfo::AppUnregister, "", false},
        {"shell open through dde", {"/dde"}, CCommandLineInfo::FileDDE, "", false},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh app for each case keeps the previous command line from leaking into the next
        // parse.
        CWinApp app("CommandLine");
        app.SetCommandLine(static_cast<int>(c.args.size()), c.args.data());
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_STREQ(info.m_strFileName, c.file);
        EXPECT_EQ(info.m_bRunEmbedded != FALSE, c.embedded);
    }
}

} // namespace
