// The program's application services in the running program: help routed
// to the add-in owning a command or to the program's page in the chosen
// language, the Options dialog storing the language for the next start, the
// file dialog's filters from the templates and the add-ins' file types (and
// an add-in's file opened through its handler), and the properties page.
#include <gtest/gtest.h>

#include <filesystem>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/app/nuvex_app.h"
#include "host/app/tests/program_folder_support.h"
#include "platform/base/tests/file_size_limit.h"
#include "host/document/nuvex_doc.h"
#include "host/shell/addin_host/help_router.h"
#include "host/shell/application/host_application.h"
#include "host/shell/frames/main_frame.h"
#include "host/shell/dialogs/options_dialog.h"
#include "host/view/view_commands.h"
#include "icontrols.h"
#include "platform/controls/controls.h"
#include "platform/controls/tests/dialog_driver.h"
#include "platform/framework/windows/cmdui.h"
#include "platform/framework/windows/ids.h"
#include "platform/kernel/process.h"
#include "platform/kernel/help.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"
#include "platform/user/inspect.h"
#include "platform/user/winuser.h"

namespace {

using nuvex::controls::testing::Entries;
using nuvex::controls::testing::EntryText;

// The command number the test add-in's command has; CommandId looks it up in the host's command
// table to get the menu id that runs it.
constexpr LONG kTestCommandNumber = 7;
// The one log line the test add-in writes when the host hands it help for that command, compared
// whole, so any change in the add-in's log format breaks every help test that uses it.
const std::string kAddinHelp = "testaddin.so help 7 268435456";

// Each test gets a program folder with one test add-in, a program started from that folder, and a
// dialog hook that records each dialog request and answers it instead of showing a window.
class AppDialogsTest : public ::testing::Test {
protected:
    // The add-in is loaded and its workshop flag set before the program starts, so start-up sees
    // the flag when it loads and connects the add-ins. The dialog hook is installed only after
    // start-up, so requests holds only what the test itself causes.
    void Start(bool workshop = false)
    {
        addin = std::make_unique<TestAddinModule>(folder.AddTestAddin("testaddin"));
        ASSERT_TRUE(addin->Loaded());
        addin->Reset();
        addin->SetWorkshop(workshop);
        program = std::make_unique<RunningProgram>();
        ASSERT_TRUE(program->Start());
        // Message boxes are answered OK. File dialogs get OK with fileAnswer as the chosen path
        // when a test has set one, otherwise Cancel, which makes PromptForFileName return FALSE.
        SetDialogAnswerHook([this](const DialogRequest& request) -> std::optional<DialogAnswer> {
            requests.push_back(request);
            if (request.kind == DialogRequestKind::MessageBox) {
                return DialogAnswer{IDOK, "", 0};
            }
            return fileAnswer.empty() ? DialogAnswer{IDCANCEL, "", 0} : DialogAnswer{IDOK, fileAnswer, 0};
        });
        // The second reset clears what the add-in logged during start-up, so each test's add-in
        // log starts empty.
        addin->Reset();
    }
    void TearDown() override
    {
        // The idle script is cleared first so that no leftover dialog step can act on a window
        // while the program shuts down.
        SetIdleScript(nullptr);
        if (addin) {
            addin->SetWorkshop(false);
        }
        // The program is destroyed before the add-in module object, the reverse of the order Start
        // made them in.
        program.reset();
        addin.reset();
    }
    UINT CommandId()
    {
        // Host command ids start at kFirstHostCommandId and follow the command table's order:
        // index 3 gives kFirstHostCommandId + 3. A command that is not found gives a negative
        // index and fails the EXPECT here.
        const int index = program->App().FindHostCommand(addin->Object(), kTestCommandNumber);
        EXPECT_GE(index, 0);
        return kFirstHostCommandId + static_cast<UINT>(index);
    }
    // SendMessage runs the command to the end before returning, routed from the main frame as a
    // menu click would be.
    void Press(UINT id) { program->Frame()->SendMessage(WM_COMMAND, id, 0); }
    // The help pages asked for while `action` runs.
    std::vector<std::string> HelpPages(const std::function<void()>& action)
    {
        std::vector<std::string> pages;
        // While the recorder lives, each help request is captured instead of opening anything, so
        // only the requests made by action are returned.
        ScopedHelpRecorder recorder([&pages](const HelpRequest& request) { pages.push_back(request.requested); });
        action();
        return pages;
    }
    // Plays the Options dialog: `step` gets its window and presses a button.
    void PlayOptions(const std::function<void(HWND)>& step)
    {
        // The script runs while the modal loop idles. It returns false until the active window is
        // the Options dialog, recognised by its language list, then runs step once and returns
        // true.
        SetIdleScript([step]() {
            HWND dialog = ::GetActiveWindow();
            if (dialog == nullptr || ::GetDlgItem(dialog, kOptionsLanguageList) == nullptr) {
                return false;
            }
            step(dialog);
            return true;
        });
        // Press does not return until the step has closed the modal dialog; the script is cleared
        // afterwards so that it cannot act on a later window.
        Press(kOptionsCommand);
        SetIdleScript(nullptr);
    }
    static std::vector<std::string> ComboEntries(HWND dialog) { return Entries(dialog, kOptionsLanguageList); }
    static std::string SelectedEntry(HWND dialog)
    {
        // CB_GETCURSEL gives a negative index when nothing is selected, which is reported as
        // "(none)".
        const auto selected =
            static_cast<int>(::SendMessageA(::GetDlgItem(dialog, kOptionsLanguageList), CB_GETCURSEL, 0, 0));
        return selected < 0 ? "(none)" : EntryText(dialog, kOptionsLanguageList, selected);
    }

    TestProgramFolder folder;
    std::unique_ptr<TestAddinModule> addin;
    std::unique_ptr<RunningProgram> program;
    std::vector<DialogRequest> requests;
    std::string fileAnswer;
};

TEST_F(AppDialogsTest, HelpGoesToTheRunningAddinCommandElseToTheProgramsPageInTheChosenLanguage)
{
    // The choice is written in lower case; the table reports it upper case, and the help path uses
    // that form.
    folder.Write("Language/language.txt", "de\n");
    Start();
    EXPECT_EQ(program->App().LanguageTable().ChosenLanguage(), "DE");
    // F1 at the root: the program's page, in the chosen language.
    EXPECT_EQ(HelpPages([&]() { program->App().WinHelp(0, kHelpContext); }),
              (std::vector<std::string>{"help\\DE\\nuvex.chm::/html/home.htm"}));
    // Help Topics with no command running also asks for exactly one page.
    EXPECT_EQ(HelpPages([&]() { program->App().WinHelp(0, kHelpFinder); }).size(), 1u);
    EXPECT_TRUE(addin->Log().empty());
    // F1 while the add-in's command runs: the add-in's help, no page.
    Press(CommandId());
    addin->Reset();
    EXPECT_TRUE(HelpPages([&]() { program->App().WinHelp(0, kHelpContext); }).empty());
    EXPECT_EQ(addin->Log(), (std::vector<std::string>{kAddinHelp}));
    // Cancel ends the running command before the next check, so no command runs for it.
    Press(kCancelCommandId);
    // Any other help command is ignored.
    addin->Reset();
    EXPECT_TRUE(HelpPages([&]() { program->App().WinHelp(0, 0x0002); }).empty());
    EXPECT_TRUE(addin->Log().empty());
}

// Help > Help Topics is enabled and opens the contents page; a page that
// is not in the program folder is reported by name instead of nothing
// happening.
TEST_F(AppDialogsTest, HelpTopicsOpensTheContentsAndAMissingPageSaysSo)
{
    Start();
    // Probe records the last Enable call; -1 means that no update handler called Enable at all.
    struct Probe : CCmdUI {
        int enabled = -1;
        void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    } probe;
    probe.m_nID = ID_HELP_FINDER;
    // The menu's update: the handler's command makes the item enabled.
    probe.DoUpdate(program->Frame(), TRUE);
    EXPECT_EQ(probe.enabled, 1) << "Help Topics is greyed";
    EXPECT_EQ(HelpPages([&]() { Press(ID_HELP_FINDER); }),
              (std::vector<std::string>{"help\\EN\\nuvex.chm::/html/home.htm"}));

    // The test's program folder has no help pages.
    requests.clear();
    // Without a recorder the request takes the real path, looks for the page in the program folder
    // and finds no file.
    Press(ID_HELP_FINDER);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, DialogRequestKind::MessageBox);
    // The message names the page by its path in the folder, with forward slashes, unlike the
    // requested help path.
    EXPECT_NE(requests[0].text.find("help/EN/html/home.htm"), std::string::npos) << requests[0].text;
    EXPECT_NE(requests[0].text.find("no such file"), std::string::npos) << requests[0].text;
    requests.clear();
    program->App().WinHelp(0, kHelpContext);
    EXPECT_EQ(requests.size(), 1u) << "F1 with no command running says so too";

    // With the page there, it goes to the desktop's opener; a desktop with
    // no opener is told, naming the page's file, instead of nothing showing.
    folder.Write("help/EN/html/home.htm", "<html></html>\n");
    // Each case tells whether the fake starter reports the opener as started, and how many message
    // boxes that should cause.
    struct Opener {
        const char* name;
        bool starts;
        size_t messages;
    };
    for (const Opener& opener : {Opener{"an opener", true, 0}, Opener{"no opener", false, 1}}) {
        SCOPED_TRACE(opener.name);
        std::vector<std::vector<std::string>> started;
        // Each program start is recorded as the program followed by its arguments, and the case's
        // result is returned instead of anything starting.
        ScopedProgramStarter starter([&](const std::string& program, const std::vector<std::string>& arguments) {
            started.push_back({program});
            started.back().insert(started.back().end(), arguments.begin(), arguments.end());
            return opener.starts;
        });
        requests.clear();
        Press(ID_HELP_FINDER);
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0][0], "xdg-open");
        ASSERT_EQ(started[0].size(), 2u);
        EXPECT_EQ(std::filesystem::path(started[0][1]).filename(), "home.htm");
        ASSERT_EQ(requests.size(), opener.messages);
        if (!requests.empty()) {
            // rfind from position 0 checks that the message begins with this text.
            EXPECT_EQ(requests[0].text.rfind("No program could show the help page ", 0), 0u) << requests[0].text;
            EXPECT_NE(requests[0].text.find("help/EN/html/home.htm"), std::string::npos) << requests[0].text;
        }
    }
}

TEST_F(AppDialogsTest, ContextHelpOnAnAddinItemAsksItsAddinAndOnAHostItemDoesNothing)
{
    Start();
    struct Case {
        const char* name;
        DWORD_PTR data;
        std::vector<std::string> addinLog;
    };
    // The high word of data does not stop the add-in from being asked. Host commands and add-in
    // ids that no command uses reach no add-in.
    const Case cases[] = {
        {"add-in command", CommandId(), {kAddinHelp}},
        {"add-in command with a high word", 0x00020000u | CommandId(), {kAddinHelp}},
        {"host command", ID_FILE_NEW, {}},
        {"unused add-in id", kFirstHostCommandId + 500, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addin->Reset();
        // Help mode is switched on before each case; every case must open no page and leave help
        // mode off.
        program->App().m_bHelpMode = TRUE;
        EXPECT_TRUE(HelpPages([&]() { program->App().WinHelp(c.data, kHelpContext); }).empty());
        EXPECT_EQ(addin->Log(), c.addinLog);
        EXPECT_FALSE(program->App().m_bHelpMode);
    }
}

TEST_F(AppDialogsTest, OptionsStoresTheChosenLanguageForTheNextStartOnly)
{
    // The LNAME rows name the languages the dialog lists by key, and the two STATIC 20002 rows
    // give the group's text per language, so the German one is expected while DE is chosen.
    folder.Write("Language/nuvex.txt",
                 "EN LNAME EN English\nDE LNAME DE Deutsch\nEN LNAME FR Francais\nEN STATIC 20002 Language\n"
                 "DE STATIC 20002 Sprache\n");
    folder.Write("Language/language.txt", "de\n");
    Start();
    // The list is sorted, the current language selected, the texts are the
    // chosen language's.
    std::vector<std::string> entries;
    std::string selected;
    std::string group;
    PlayOptions([&](HWND dialog) {
        entries = ComboEntries(dialog);
        selected = SelectedEntry(dialog);
        group = [&]() {
            char text[64] = {};
            ::GetWindowTextA(::GetDlgItem(dialog, kOptionsLanguageGroup), text, sizeof text);
            return std::string(text);
        }();
        ::SendMessageA(::GetDlgItem(dialog, kOptionsLanguageList), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>("English"));
        ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(entries, (std::vector<std::string>{"Deutsch", "English", "Francais"}));
    EXPECT_EQ(selected, "Deutsch");
    EXPECT_EQ(group, "Sprache");
    // The choice is written at once, by its upper-case key.
    EXPECT_EQ(folder.Read("Language/language.txt"), "EN\n");
    // Nothing is reloaded now.
    EXPECT_EQ(program->App().LanguageTable().ChosenLanguage(), "DE");

    // Cancel leaves the file as it is.
    PlayOptions([](HWND dialog) {
        ::SendMessageA(::GetDlgItem(dialog, kOptionsLanguageList), CB_SETCURSEL, 2, 0);
        ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(folder.Read("Language/language.txt"), "EN\n");
    // A language chosen from the list is stored by its key.
    PlayOptions([](HWND dialog) {
        ::SendMessageA(::GetDlgItem(dialog, kOptionsLanguageList), CB_SETCURSEL, 2, 0);
        ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(folder.Read("Language/language.txt"), "FR\n");
}

// A language choice that cannot be written is told, and the earlier
// choice stays: here the disk is full.
TEST_F(AppDialogsTest, OptionsThatCannotStoreTheChoiceSaysSoAndKeepsTheEarlierOne)
{
    folder.Write("Language/nuvex.txt", "EN LNAME EN English\nDE LNAME DE Deutsch\n");
    folder.Write("Language/language.txt", "de\n");
    Start();
    requests.clear();
    {
        // For this scope, writes that go past one byte fail with "File too large", as they would
        // on a full disk; the braces end the limit before the file is read back.
        const FileSizeLimit fullDisk(1);
        PlayOptions([](HWND dialog) {
            ::SendMessageA(::GetDlgItem(dialog, kOptionsLanguageList), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("English"));
            ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
    }
    EXPECT_EQ(folder.Read("Language/language.txt"), "de\n");
    size_t entries = 0;
    // Only nuvex.txt and language.txt may be in the folder: the failed write leaves no other file
    // beside them.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path() / "Language")) {
        ++entries;
    }
    EXPECT_EQ(entries, 2u) << "nothing is left beside the choice";
    std::vector<std::string> messages;
    for (const DialogRequest& request : requests) {
        if (request.kind == DialogRequestKind::MessageBox) {
            messages.push_back(request.text);
        }
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("The language choice cannot be saved: The file \"" +
                               (folder.Path() / "Language" / "language.txt").string() +
                               "\" cannot be written (File too large); the earlier choice is kept."),
              std::string::npos)
        << messages[0];
}

TEST_F(AppDialogsTest, ALanguageThatIsNotListedLeavesNoSelectionAndOKStoresNothing)
{
    folder.Write("Language/nuvex.txt", "EN LNAME EN English\nDE LNAME DE Deutsch\n");
    // IT is not among the listed keys, so the dialog opens with nothing selected, and OK with no
    // selection writes nothing.
    folder.Write("Language/language.txt", "IT\n");
    Start();
    std::string selected;
    PlayOptions([&](HWND dialog) {
        selected = SelectedEntry(dialog);
        ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(selected, "(none)");
    EXPECT_EQ(folder.Read("Language/language.txt"), "IT\n");
}

TEST_F(AppDialogsTest, TheFileDialogOffersTheAddinsFileTypesOfItsFormAndOpensTheirFiles)
{
    Start();
    // A type for saving only, registered later by another party.
    program->App().HostApplication()->RegisterFileType("Exports (*.exp)", "exp", 2, GUID{}, 0);
    using Filters = std::vector<std::pair<std::string, std::string>>;
    CString name;
    // fileAnswer is still empty, so the hook cancels and FALSE comes back; requests counts one
    // entry per dialog.
    EXPECT_FALSE(program->App().PromptForFileName(name, AFX_IDS_OPENFILE, 0, TRUE, nullptr));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, DialogRequestKind::OpenFile);
    EXPECT_EQ(requests[0].filters, (Filters{{"Drawings (*.nvx)", "*.nvx"},
                                            {"Test parts (*.tpt)", "*.tpt"},
                                            {"All Files (*.*)", "*.*"}}));
    EXPECT_FALSE(program->App().PromptForFileName(name, AFX_IDS_SAVEFILE, 0, FALSE, nullptr));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].kind, DialogRequestKind::SaveFile);
    EXPECT_EQ(requests[1].filters, (Filters{{"Drawings (*.nvx)", "*.nvx"},
                                            {"Exports (*.exp)", "*.exp"},
                                            {"All Files (*.*)", "*.*"}}));

    // File Open with the add-in's type: its handler reads the file.
    folder.Write("part.tpt", "a part\n");
    // With fileAnswer set, the hook answers OK with this path, and File Open then hands the file
    // to the add-in's handler, which logs it.
    fileAnswer = (folder.Path() / "part.tpt").string();
    addin->Reset();
    Press(ID_FILE_OPEN);
    EXPECT_EQ(addin->Log(), (std::vector<std::string>{"testaddin.so file 1 part.tpt"}));
}

TEST_F(AppDialogsTest, ThePropertiesPageIsBuiltInTheAddinsWorkshopGroup)
{
    // With the workshop flag on, the add-in has the "Workshop" group, and start-up builds the
    // properties page in it.
    Start(true);
    IControlPanel* panel = program->App().PropertiesPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(program->App().SelectedCountControl(), nullptr);
    IUnknown* count = nullptr;
    // The page's control 102 is the very object the application keeps as its selected-count
    // control.
    ASSERT_EQ(panel->GetControl(102, &count), S_OK);
    EXPECT_EQ(count, program->App().SelectedCountControl());
    IUnknown* group = nullptr;
    EXPECT_EQ(panel->GetControl(100, &group), S_OK);
    IUnknown* label = nullptr;
    EXPECT_EQ(panel->GetControl(101, &label), S_OK);
}

TEST_F(AppDialogsTest, WithoutTheWorkshopGroupThereIsNoPropertiesPage)
{
    Start(false);
    EXPECT_EQ(program->App().PropertiesPanel(), nullptr);
    EXPECT_EQ(program->App().SelectedCountControl(), nullptr);
    // A group and item of -1 mean that the application keeps no properties page.
    EXPECT_EQ(program->App().PropertiesGroup(), -1);
    EXPECT_EQ(program->App().PropertiesItem(), -1);
    // The view's properties item then does nothing (and fails nothing).
    CNuvexDoc* document = program->ActiveDocument();
    ASSERT_NE(document, nullptr);
    POSITION position = document->GetFirstViewPosition();
    CView* view = document->GetNextView(position);
    ASSERT_NE(view, nullptr);
    // With no page, the command must change nothing: the same document stays active.
    view->SendMessage(WM_COMMAND, kCommandProperties, 0);
    EXPECT_EQ(program->ActiveDocument(), document);
}

// The view's context menu item "Proprietati" brings the page that the
// application keeps as its properties page to the front of the drawing's
// pane bar.
TEST_F(AppDialogsTest, TheViewsPropertiesItemBringsThePropertiesPageToTheFront)
{
    Start(true);
    IHostApplication* host = program->App().HostApplication();
    LONG group = -1;
    ASSERT_EQ(host->FindPaneGroup("Workshop", &group), S_OK);
    LONG properties = -1;
    LONG notes = -1;
    ASSERT_EQ(host->FindPaneItem(group, "Properties", &properties), S_OK);
    ASSERT_EQ(host->FindPaneItem(group, "Notes", &notes), S_OK);
    EXPECT_EQ(program->App().PropertiesGroup(), group);
    EXPECT_EQ(program->App().PropertiesItem(), properties);

    CNuvexDoc* document = program->ActiveDocument();
    ASSERT_NE(document, nullptr);
    IHostDocument* pages = document->GetHostDocument();
    // Notes is brought to the front first, so that Properties is not already active and the
    // command must switch the pane.
    ASSERT_EQ(pages->ShowPane(group, notes), S_OK);
    LONG active = -1;
    ASSERT_EQ(pages->GetActivePane(group, &active), S_OK);
    ASSERT_EQ(active, notes);
    POSITION position = document->GetFirstViewPosition();
    CView* view = document->GetNextView(position);
    ASSERT_NE(view, nullptr);
    view->SendMessage(WM_COMMAND, kCommandProperties, 0);
    ASSERT_EQ(pages->GetActivePane(group, &active), S_OK);
    EXPECT_EQ(active, properties);
}

} // namespace
