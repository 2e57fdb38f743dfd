// Message boxes and file dialogs: answers through the hook and its record,
// the checks a chosen file goes through, and the message box a person sees.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>

#include "platform/gdi/gdi.h"
#include "platform/user/commdlg.h"
#include "platform/user/input.h"
#include "platform/user/tests/dialog_support.h"
#include "platform/user/tests/message_recorder.h"

namespace nuvex::user::testing {
namespace {

namespace fs = std::filesystem;

// List box queries of the file dialog's list.
constexpr UINT kListGetText = 0x0189;
constexpr UINT kListGetCount = 0x018B;

// A key pressed and released.
void PressKey(int key)
{
    // The down goes before the up, so the dialog under test sees one whole keystroke, the same as
    // a key a person taps once.
    InjectKey(key, KeyAction::Down);
    InjectKey(key, KeyAction::Up);
}

// Lower-case letters, and Enter for '\n', typed as a person types a file
// name into the dialog.
void TypeName(std::string_view keys)
{
    for (char c : keys) {
        // Letters are sent as their upper-case codes because Windows virtual key codes for letters
        // are the upper-case ASCII values, and '\n' becomes VK_RETURN; for example "sub\n" presses
        // S, U, B and then Return. The cast to unsigned char keeps std::toupper defined for any
        // char value.
        PressKey(c == '\n' ? VK_RETURN : std::toupper(static_cast<unsigned char>(c)));
    }
}

// Each test gets a visible owner window and a fresh temporary folder named after the test, holding
// a sub-folder "sub" and two one-byte files, part.nvx and notes.txt, which the file-dialog cases
// resolve their answers against.
class CommonDialogTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        owner = MakeTopLevel("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 800, 600});
        folder = fs::path(::testing::TempDir()) /
                 ("commdlg_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removing the folder first means files left by an earlier run of the same test cannot
        // change which answers exist or are missing.
        fs::remove_all(folder);
        fs::create_directories(folder / "sub");
        // part.nvx matches the first filter of Request and notes.txt the second, so the on-screen
        // list test can tell which filter is in force.
        std::ofstream(folder / "part.nvx") << "x";
        std::ofstream(folder / "notes.txt") << "x";
    }
    void TearDown() override
    {
        // The hook and the idle script are cleared before the folder and the window system go, so
        // no later test gets answers scripted here and no lambda that captured a finished test's
        // locals by reference is called again.
        SetDialogAnswerHook(nullptr);
        SetIdleScript(nullptr);
        fs::remove_all(folder);
        WindowTest::TearDown();
    }

    // Answers file dialogs with `paths` in turn and message boxes with
    // `buttons` in turn.
    void Script(std::vector<std::string> paths, std::vector<int> buttons = {})
    {
        // The counters live in the mutable closure, so each call takes the next answer. A message
        // box past the end of `buttons` gets IDOK, and a file dialog past the end of `paths` gets
        // IDCANCEL, which is how a scripted dialog ends. For example, {"missing.nvx", "notes.txt"}
        // answers the first open with missing.nvx, the refusal box with IDOK and the second open
        // with notes.txt.
        SetDialogAnswerHook([paths, buttons, p = size_t{0}, b = size_t{0}](
                                const DialogRequest& r) mutable -> std::optional<DialogAnswer> {
            DialogAnswer answer;
            if (r.kind == DialogRequestKind::MessageBox) {
                answer.button = b < buttons.size() ? buttons[b++] : IDOK;
                return answer;
            }
            if (p >= paths.size()) {
                answer.button = IDCANCEL;
                return answer;
            }
            answer.path = paths[p++];
            return answer;
        });
    }

    // Builds a request whose results land in the fixture's `file` and `title` buffers. It takes
    // initialDir.c_str() at call time, so initialDir must be set before Request and left unchanged
    // until the dialog returns.
    OPENFILENAMEA Request(DWORD flags, const char* defaultExtension = nullptr)
    {
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof(ofn);
        ofn.hwndOwner = owner;
        // Label and pattern pairs, each ended by a NUL; the literal's own terminator supplies the
        // final empty entry that ends the list.
        ofn.lpstrFilter = "Drawings (*.nvx)\0*.nvx\0Text (*.txt;*.log)\0*.txt;*.log\0All files\0*.*\0";
        // The index is 1-based, so 2 selects the text filter.
        ofn.nFilterIndex = 2;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof(file);
        ofn.lpstrFileTitle = title;
        ofn.nMaxFileTitle = sizeof(title);
        ofn.lpstrInitialDir = initialDir.c_str();
        ofn.Flags = flags;
        ofn.lpstrDefExt = defaultExtension;
        return ofn;
    }

    // The kinds of the requests the hook saw, in order, so that a case can compare its whole
    // sequence of dialogs and refusal boxes at once.
    static std::vector<DialogRequestKind> Kinds()
    {
        std::vector<DialogRequestKind> kinds;
        for (const DialogRequest& r : RecordedDialogRequests()) {
            kinds.push_back(r.kind);
        }
        return kinds;
    }

    HWND owner = nullptr;
    fs::path folder;
    std::string initialDir;
    char file[512]{};
    char title[64]{};
};

using K = DialogRequestKind;

// A hook's answer is filtered by the buttons the box has: IDCANCEL on an OK-only box becomes IDOK,
// and any other answer the box lacks comes back as 0.
TEST_F(CommonDialogTest, MessageBoxAnswersThroughTheHook)
{
    struct Case {
        const char* name;
        UINT type;
        int answer;
        int expected;
    };
    const Case cases[] = {
        {"ok", MB_OK, IDOK, IDOK},
        {"escape in a box with only OK is OK", MB_OK | MB_ICONINFORMATION, IDCANCEL, IDOK},
        {"ok-cancel cancelled", MB_OKCANCEL, IDCANCEL, IDCANCEL},
        {"yes-no answered no", MB_YESNO | MB_ICONQUESTION, IDNO, IDNO},
        {"yes-no cannot be cancelled", MB_YESNO, IDCANCEL, 0},
        {"yes-no-cancel cancelled", MB_YESNOCANCEL | MB_ICONEXCLAMATION, IDCANCEL, IDCANCEL},
        {"a button the box does not have", MB_OKCANCEL, IDYES, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int answer = c.answer;
        // The hook is replaced on every pass, and each pass expects exactly one recorded request,
        // the one this MessageBoxA makes.
        SetDialogAnswerHook([answer](const DialogRequest&) { return DialogAnswer{answer, {}, 0}; });
        EXPECT_EQ(MessageBoxA(owner, "Save changes to Part1?", "Nuvex", c.type), c.expected);
        const auto seen = RecordedDialogRequests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].kind, K::MessageBox);
        EXPECT_EQ(seen[0].owner, owner);
        EXPECT_EQ(seen[0].text, "Save changes to Part1?");
        EXPECT_EQ(seen[0].caption, "Nuvex");
        EXPECT_EQ(seen[0].type, c.type);
    }
    // With a null owner, text and caption, the request records "Error" as the caption and an empty
    // text.
    SetDialogAnswerHook([](const DialogRequest&) { return DialogAnswer{}; });
    MessageBoxA(nullptr, nullptr, nullptr, MB_OK);
    EXPECT_EQ(RecordedDialogRequests().at(0).caption, "Error");
    EXPECT_EQ(RecordedDialogRequests().at(0).text, "");
}

// Here a real box window comes up and is driven by keys. The idle script presses one key per idle
// pass, so each key is handled before the next one arrives, and it returns false once the keys run
// out.
TEST_F(CommonDialogTest, MessageBoxOnScreenAnswersTheKeyboard)
{
    RegisterStandardControlStandIns();
    struct Case {
        const char* name;
        UINT type;
        std::vector<int> keys;
        int expected;
    };
    // In "escape does nothing without cancel", Escape is ignored by a Yes/No box and the Return
    // after it takes the first button, Yes, as the default.
    const Case cases[] = {
        {"enter takes the default button", MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
        {"escape in a box with only OK", MB_OK, {VK_ESCAPE}, IDOK},
        {"escape cancels", MB_YESNOCANCEL, {VK_ESCAPE}, IDCANCEL},
        {"escape does nothing without cancel", MB_YESNO, {VK_ESCAPE, VK_RETURN}, IDYES},
        {"tab then enter takes the focused button", MB_OKCANCEL, {VK_TAB, VK_RETURN}, IDCANCEL},
        {"a button's letter answers", MB_YESNOCANCEL, {'N'}, IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t next = 0;
        std::vector<int> keys = c.keys;
        SetIdleScript([&]() {
            if (next >= keys.size()) {
                return false;
            }
            PressKey(keys[next++]);
            return true;
        });
        EXPECT_EQ(MessageBoxA(owner, "Replace the tool?", "Tools", c.type), c.expected);
        // Checks that the owner is enabled again once the box has closed.
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

TEST_F(CommonDialogTest, MessageBoxShowsItsTextAndIcon)
{
    RegisterStandardControlStandIns();
    HWND box = nullptr;
    std::string text;
    uint32_t iconPixel = 0;
    RECT frame{};
    // The script acts only on its first pass, while `box` is still null: it reads the label and
    // the frame, samples one pixel, then presses Return to close the box.
    SetIdleScript([&]() {
        if (box != nullptr) {
            return false;
        }
        box = GetActiveWindow();
        char buffer[64]{};
        GetDlgItemTextA(box, 0xFFFF, buffer, sizeof(buffer));
        text = buffer;
        GetWindowRect(box, &frame);
        POINT origin{0, 0};
        ClientToScreen(box, &origin);
        // The icon sits at the top-left margin of the client area; its
        // glyph is in the middle, so look left of it.
        const GdiSurface surface = GetWindowSurface(box);
        RECT margin{7, 7, 7, 7};
        MapDialogRect(box, &margin);
        // `origin` minus `frame` is the width of the frame's border, because the surface covers
        // the whole window; the margin is added in pixels after MapDialogRect. For example, a
        // 4-pixel border and a margin mapped to 10 give x = 4 + 10 + 6 = 20.
        const int x = origin.x - frame.left + margin.left + 6;
        const int y = origin.y - frame.top + margin.top + 16;
        // Only the upper bounds are tested; if the point falls outside, iconPixel stays 0 and the
        // colour check below fails.
        if (surface.pixels != nullptr && x < surface.width && y < surface.height) {
            // `stride` is used here as a count of pixels per row, not bytes.
            iconPixel = surface.pixels[static_cast<size_t>(y) * surface.stride + x];
        }
        PressKey(VK_RETURN);
        return true;
    });
    EXPECT_EQ(MessageBoxA(owner, "Cannot open the file.", "Nuvex", MB_OK | MB_ICONERROR), IDOK);
    ASSERT_NE(box, nullptr);
    // The box window is destroyed by the time MessageBoxA returns.
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(text, "Cannot open the file.");
    // Centred on its owner.
    RECT ownerRect{};
    GetWindowRect(owner, &ownerRect);
    // Compares the horizontal centres with integer halves, allowing one pixel for rounding.
    EXPECT_NEAR((frame.left + frame.right) / 2, (ownerRect.left + ownerRect.right) / 2, 1);
    // The error icon is red.
    EXPECT_EQ(iconPixel & 0x00FFFFFFu, 0x00C80000u) << std::hex << iconPixel;
}

TEST_F(CommonDialogTest, MessageBoxWrapsALongTextAtAReadableWidth)
{
    RegisterStandardControlStandIns();
    // A text of 400 characters, as a failure naming a file and its reason
    // has: on one line it would be 1 000 pixels wide or more.
    std::string text = "The drawing could not be saved to /home/someone/parts/plate.nvx:";
    // The 64-character opening plus five 70-character sentences gives 414 characters, the first
    // length of at least 400.
    while (text.size() < 400) {
        text += " the disk is full and nothing was written over the file that was there";
    }
    RECT frame{};
    RECT label{};
    int lineHeight = 0;
    SetIdleScript([&]() {
        HWND box = GetActiveWindow();
        if (box == nullptr || box == owner) {
            return false;
        }
        GetWindowRect(box, &frame);
        GetWindowRect(GetDlgItem(box, 0xFFFF), &label);
        TEXTMETRICA metrics{};
        HDC dc = GetDC(box);
        // The box's own font is selected so that tmHeight is the height of a label line; the old
        // object is put back before the DC is released.
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(box, WM_GETFONT, 0, 0)));
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(box, dc);
        lineHeight = metrics.tmHeight;
        InjectKey(VK_RETURN, KeyAction::Down);
        InjectKey(VK_RETURN, KeyAction::Up);
        return true;
    });
    EXPECT_EQ(MessageBoxA(owner, text.c_str(), "Nuvex", MB_OK | MB_ICONERROR), IDOK);
    // Cleared at once, because the script captures this test's locals by reference and never
    // clears itself.
    SetIdleScript(nullptr);
    ASSERT_GT(lineHeight, 0);
    // At most about 64 average characters a line: well under 1 000 pixels,
    // and the text takes several lines instead.
    EXPECT_LT(frame.right - frame.left, 600);
    // At about 64 characters a line, 414 characters come to six or seven lines, so requiring at
    // least 5 leaves room for different breaks.
    EXPECT_GE((label.bottom - label.top) / lineHeight, 5);
}

// Whatever its text, a box lies inside the work area with its buttons, so a
// click on OK answers it; a text too tall or too wide for that scrolls in
// a read-only field holding every line, and a short text keeps its label.
TEST_F(CommonDialogTest, MessageBoxFitsTheScreenWhateverItsText)
{
    RegisterStandardControlStandIns();
    std::string tenThousandLines;
    for (int i = 1; i <= 10000; ++i) {
        tenThousandLines += "The settings file line " + std::to_string(i) + ": holds a NUL byte and is left out.\n";
    }
    // One word of more than 3000 characters, with no space to break at, so it can only be shown by
    // scrolling sideways.
    const std::string longPath = "/home/someone/" + std::string(3000, 'p') + "/plate.nvx";
    struct Case {
        const char* name;
        std::string text;
        bool scrolls;
        DWORD bars;      // the scroll bars the field has
        size_t lines;    // the field's lines at least
        const char* end; // what the text ends with, shown in the box
    };
    const Case cases[] = {
        {"ten thousand lines", tenThousandLines, true, WS_VSCROLL, 10000, "line 10000:"},
        {"one word wider than the screen", "Cannot open " + longPath, true, WS_HSCROLL, 2,
         "/plate.nvx"},
        {"a short text", "Cannot open the file.", false, 0, 1, "Cannot open the file."},
    };
    RECT work{};
    // Read once, before the cases, as the bounds every box must stay inside.
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT frame{};
        RECT ok{};
        DWORD textStyle = 0;
        std::string shown;
        SetIdleScript([&]() {
            HWND box = GetActiveWindow();
            if (box == nullptr || box == owner) {
                return false;
            }
            GetWindowRect(box, &frame);
            GetWindowRect(GetDlgItem(box, IDOK), &ok);
            HWND text = GetDlgItem(box, 0xFFFF);
            textStyle = static_cast<DWORD>(GetWindowLongPtrA(text, GWL_STYLE));
            std::vector<char> buffer(static_cast<size_t>(GetWindowTextLengthA(text)) + 1);
            GetWindowTextA(text, buffer.data(), static_cast<int>(buffer.size()));
            shown = buffer.data();
            // A person clicks OK where it shows.
            InjectMouseMove(POINT{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2});
            // GetWindowRect gives screen coordinates, so the middle of `ok` is where the click
            // lands on screen.
            InjectMouseButton(MouseButton::Left, KeyAction::Down);
            InjectMouseButton(MouseButton::Left, KeyAction::Up);
            // The script removes itself after one click, so the box is clicked only once.
            SetIdleScript(nullptr);
            return true;
        });
        EXPECT_EQ(MessageBoxA(owner, c.text.c_str(), "Nuvex", MB_OK | MB_ICONWARNING), IDOK);
        SetIdleScript(nullptr);
        EXPECT_GE(frame.left, work.left);
        EXPECT_GE(frame.top, work.top);
        EXPECT_LE(frame.right, work.right);
        EXPECT_LE(frame.bottom, work.bottom);
        EXPECT_GT(ok.right - ok.left, 0);
        EXPECT_GE(ok.top, frame.top);
        EXPECT_LE(ok.bottom, frame.bottom);
        EXPECT_EQ((textStyle & 0x0800) != 0, c.scrolls) << "a read-only field";
        EXPECT_EQ(textStyle & (WS_VSCROLL | WS_HSCROLL), c.bars);
        // The count of newlines plus one; for the ten-thousand-line text its trailing newline
        // makes this 10001.
        const size_t lines = static_cast<size_t>(std::count(shown.begin(), shown.end(), '\n')) + 1;
        EXPECT_GE(lines, c.lines);
        EXPECT_NE(shown.find(c.end), std::string::npos) << "the text's end is in the box";
    }
}

// Answers are relative names resolved against initialDir. A refused answer puts a MessageBox
// between two requests of the same kind. "a folder is not a file" is refused without a box, asked
// again, and then cancelled when the script runs out.
TEST_F(CommonDialogTest, FileDialogChecksTheAnswer)
{
    const std::string part = (folder / "part.nvx").string();
    struct Case {
        const char* name;
        bool save;
        DWORD flags;
        const char* defaultExtension;
        std::vector<std::string> paths;
        std::vector<int> buttons;
        BOOL result;
        std::string path;                       // expected result, relative to the folder
        std::vector<DialogRequestKind> requests; // what the hook saw
    };
    const Case cases[] = {
        {"open an existing file", false, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, nullptr, {"part.nvx"}, {}, TRUE,
         "part.nvx", {K::OpenFile}},
        {"open a missing file is refused and asked again", false, OFN_FILEMUSTEXIST, nullptr,
         {"missing.nvx", "notes.txt"}, {}, TRUE, "notes.txt", {K::OpenFile, K::MessageBox, K::OpenFile}},
        {"open without the check takes a missing file", false, 0, nullptr, {"missing.nvx"}, {}, TRUE,
         "missing.nvx", {K::OpenFile}},
        {"open adds the default extension when the plain name is missing", false, OFN_FILEMUSTEXIST, "nvx",
         {"part"}, {}, TRUE, "part.nvx", {K::OpenFile}},
        {"a folder that does not exist", false, OFN_PATHMUSTEXIST, nullptr, {"nowhere/a.nvx", "sub/b.nvx"}, {},
         TRUE, "sub/b.nvx", {K::OpenFile, K::MessageBox, K::OpenFile}},
        {"save adds the default extension", true, OFN_OVERWRITEPROMPT, "nvx", {"drawing"}, {}, TRUE,
         "drawing.nvx", {K::SaveFile}},
        {"save over a file answered no asks again", true, OFN_OVERWRITEPROMPT, "nvx", {"part", "other"}, {IDNO},
         TRUE, "other.nvx", {K::SaveFile, K::MessageBox, K::SaveFile}},
        {"save over a file answered yes", true, OFN_OVERWRITEPROMPT, "nvx", {"part.nvx"}, {IDYES}, TRUE,
         "part.nvx", {K::SaveFile, K::MessageBox}},
        {"save over a file without the prompt", true, 0, "nvx", {"part"}, {}, TRUE, "part.nvx", {K::SaveFile}},
        {"cancelled", false, 0, nullptr, {}, {}, FALSE, "", {K::OpenFile}},
        {"a folder is not a file", false, 0, nullptr, {"sub"}, {}, FALSE, "", {K::OpenFile, K::OpenFile}},
    };
    initialDir = folder.string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script(c.paths, c.buttons);
        // Emptied on every pass, so no case proposes the previous case's result as its starting
        // name.
        std::memset(file, 0, sizeof(file));
        OPENFILENAMEA ofn = Request(c.flags, c.defaultExtension);
        const BOOL result = c.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Kinds(), c.requests);
        // A cancel leaves the extended error at 0: it is not a failure.
        if (c.result == FALSE) {
            EXPECT_EQ(CommDlgExtendedError(), 0u);
            continue;
        }
        // The expected path is normalised before it is compared with the full path the dialog
        // writes into `file`.
        const std::string expected = (folder / c.path).lexically_normal().string();
        EXPECT_EQ(std::string(file), expected);
        const std::string name = fs::path(expected).filename().string();
        // nFileOffset indexes the name inside `file`, and nFileExtension indexes the text after
        // the dot, hence substr(1); for ".../drawing.nvx" these give "drawing.nvx" and "nvx".
        EXPECT_EQ(std::string(file + ofn.nFileOffset), name);
        EXPECT_EQ(std::string(title), name);
        EXPECT_EQ(std::string(file + ofn.nFileExtension), fs::path(expected).extension().string().substr(1));
    }
}

// Each answer is refused with a box naming the first part of the path that fails; the script then
// runs out, so the second save request is cancelled and the call returns FALSE.
TEST_F(CommonDialogTest, AFolderThatCannotHoldTheFileIsNamedWithWhatIsWrong)
{
    struct Case {
        const char* name;
        std::string path;     // the answer, relative to the folder
        std::string culprit;  // the part of it the message names, relative to the folder
        std::string reason;
    };
    // "sub/../notes.txt/deeper/a.nvx" names notes.txt as the culprit, because the message uses the
    // normalised path and stops at the first part that is a file.
    const Case cases[] = {
        {"a folder that does not exist", "nowhere/a.nvx", "nowhere", "Path does not exist."},
        {"the first missing folder of several", "nowhere/deeper/a.nvx", "nowhere", "Path does not exist."},
        {"a path through a regular file", "part.nvx/a.nvx", "part.nvx", "is a file, not a folder."},
        {"a path through a file deeper down", "sub/../notes.txt/deeper/a.nvx", "notes.txt",
         "is a file, not a folder."},
    };
    initialDir = folder.string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script({c.path});
        OPENFILENAMEA ofn = Request(OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, "nvx");
        EXPECT_FALSE(GetSaveFileNameA(&ofn));
        const std::vector<DialogRequest> requests = RecordedDialogRequests();
        ASSERT_EQ(Kinds(), (std::vector<K>{K::SaveFile, K::MessageBox, K::SaveFile}));
        // The message is the culprit's full path, the reason and a fixed line of advice, each on
        // its own line.
        EXPECT_EQ(requests[1].text, (folder / c.culprit).lexically_normal().string() + "\n" + c.reason +
                                        "\nCheck the path and try again.");
    }
}

// The recorded request carries the title, the proposed name, the starting folder, the filter
// index, the default extension and the filter list split into label and pattern pairs.
TEST_F(CommonDialogTest, FileDialogRequestDescribesTheDialog)
{
    initialDir = folder.string();
    Script({"notes.txt"});
    std::strcpy(file, "start.txt");
    OPENFILENAMEA ofn = Request(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_READONLY, "txt");
    ofn.lpstrTitle = "Import points";
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    const auto seen = RecordedDialogRequests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Import points");
    EXPECT_EQ(seen[0].text, "start.txt");
    EXPECT_EQ(seen[0].folder, folder.string());
    EXPECT_EQ(seen[0].filterIndex, 2);
    EXPECT_EQ(seen[0].defaultExtension, "txt");
    const std::vector<std::pair<std::string, std::string>> filters{
        {"Drawings (*.nvx)", "*.nvx"}, {"Text (*.txt;*.log)", "*.txt;*.log"}, {"All files", "*.*"}};
    EXPECT_EQ(seen[0].filters, filters);
    // OFN_HIDEREADONLY hides the box, so OFN_READONLY is cleared on return even though the request
    // set it.
    EXPECT_EQ(ofn.Flags & OFN_READONLY, 0u) << "a hidden read-only box is never ticked";

    // Without an initial folder, a proposed path names the folder.
    initialDir.clear();
    Script({"part.nvx"});
    // With no initial folder, the full proposed path is split: its folder becomes the start and
    // its name becomes the text, and the relative answer then resolves inside "sub".
    std::snprintf(file, sizeof(file), "%s", (folder / "sub" / "x.nvx").c_str());
    ofn = Request(0);
    ofn.lpstrInitialDir = nullptr;
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(RecordedDialogRequests().at(0).folder, (folder / "sub").string());
    EXPECT_EQ(RecordedDialogRequests().at(0).text, "x.nvx");
    EXPECT_EQ(std::string(file), (folder / "sub" / "part.nvx").string());
}

// A dialog told nothing about where to start opens in the folder of the
// file last chosen, or the home folder the first time: never the current
// (program) folder, whose shipped files a save would replace.
TEST_F(CommonDialogTest, FileDialogStartsInTheFolderLastUsedOrTheHomeFolder)
{
    // HOME is pointed at a folder of the test's own and set back at the end only if it held a
    // non-empty value.
    const char* savedHome = std::getenv("HOME");
    const std::string keptHome = savedHome != nullptr ? savedHome : "";
    const fs::path home = folder / "home";
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    // Forgets any remembered folder, so the first case starts as if no file had ever been chosen.
    SetFileDialogFolder(nullptr);
    initialDir.clear();
    // Taken before any case runs, for the last case's fallback.
    const std::string current = fs::current_path().string();

    struct Case {
        const char* name;
        std::function<void()> before;
        std::string expected;
    };
    // The cases run in order, and each depends on the state the one before left: a save in "sub"
    // remembers that folder, a cancel keeps it, removing "sub" falls back to HOME, and unsetting
    // HOME falls back to the current folder.
    const Case cases[] = {
        {"the first time: the home folder", [] {}, home.string()},
        {"after a file was chosen in a folder: that folder",
         [&] {
             // A full path is taken as given, whatever folder the dialog started in.
             Script({(folder / "sub" / "kept.nvx").string()});
             OPENFILENAMEA ofn = Request(0);
             ofn.lpstrInitialDir = nullptr;
             file[0] = '\0';
             ASSERT_TRUE(GetSaveFileNameA(&ofn));
         },
         (folder / "sub").string()},
        {"a cancelled dialog keeps it", [&] {
             Script({});
             OPENFILENAMEA ofn = Request(0);
             ofn.lpstrInitialDir = nullptr;
             file[0] = '\0';
             EXPECT_FALSE(GetOpenFileNameA(&ofn));
         },
         (folder / "sub").string()},
        {"that folder gone: the home folder", [&] { fs::remove_all(folder / "sub"); }, home.string()},
        {"no home folder either: the current folder", [&] { unsetenv("HOME"); }, current},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs the case's set-up before the probe dialog reports where it starts.
        c.before();
        Script({(folder / "part.nvx").string()});
        OPENFILENAMEA ofn = Request(0);
        ofn.lpstrInitialDir = nullptr;
        file[0] = '\0';
        ASSERT_TRUE(GetOpenFileNameA(&ofn));
        ASSERT_FALSE(RecordedDialogRequests().empty());
        EXPECT_EQ(RecordedDialogRequests().back().folder, c.expected);
        // The next case starts from where the previous one left off, not
        // from the file this probe chose.
        SetFileDialogFolder(c.expected == current || c.expected == home.string() ? nullptr : c.expected.c_str());
    }
    // A HOME that was unset or empty at the start is not set back here.
    if (!keptHome.empty()) {
        setenv("HOME", keptHome.c_str(), 1);
    }
    // Later tests start with no remembered folder.
    SetFileDialogFolder(nullptr);
}

TEST_F(CommonDialogTest, FileDialogErrors)
{
    initialDir = folder.string();
    // A path longer than the buffer: the size needed in the first bytes.
    Script({"part.nvx"});
    OPENFILENAMEA ofn = Request(0);
    // Eight bytes cannot hold the full path, so the call fails with FNERR_BUFFERTOOSMALL and puts
    // the size it needed, counting the terminator, as a WORD at the start of `file`.
    ofn.nMaxFile = 8;
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    WORD needed = 0;
    // memcpy reads the WORD without assuming `file` is aligned for it.
    std::memcpy(&needed, file, sizeof(needed));
    EXPECT_EQ(needed, (folder / "part.nvx").string().size() + 1);

    // A proposed name without a terminator is read within its buffer.
    Script({"part.nvx"});
    // With no NUL anywhere in the buffer, the proposed name is read up to nMaxFile, which Request
    // has set back to the full 512 bytes.
    std::memset(file, 'a', sizeof(file));
    ofn = Request(0);
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(RecordedDialogRequests().at(0).text.size(), sizeof(file));

    // A structure size that is neither known size is rejected with CDERR_STRUCTSIZE.
    ofn.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);

    // A hook that is never satisfied ends in a cancel instead of a hang.
    int asked = 0;
    // The hook always answers missing.nvx, which OFN_FILEMUSTEXIST refuses each time; only open
    // requests are counted, not the refusal boxes between them, and the test expects the dialog to
    // give up after 100.
    SetDialogAnswerHook([&](const DialogRequest& r) -> std::optional<DialogAnswer> {
        if (r.kind == K::OpenFile) {
            ++asked;
        }
        return DialogAnswer{IDOK, "missing.nvx", 0};
    });
    ofn = Request(OFN_FILEMUSTEXIST);
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(asked, 100);
}

// `step` counts idle passes. The first reads the list and types "sub" and Return to go into that
// folder, the second types "new" and Return, and any later pass stops the script.
TEST_F(CommonDialogTest, FileDialogOnScreenListsTheFolderAndTakesATypedName)
{
    RegisterStandardControlStandIns();
    initialDir = folder.string();
    std::vector<std::string> listed;
    int step = 0;
    SetIdleScript([&]() {
        HWND dialog = GetActiveWindow();
        switch (step++) {
        case 0: {
            HWND list = GetDlgItem(dialog, 1120);
            const auto count = SendMessageA(list, kListGetCount, 0, 0);
            for (LRESULT i = 0; i < count; ++i) {
                // Sixty-four bytes is enough for every entry the folder can hold here.
                char text[64]{};
                SendMessageA(list, kListGetText, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                listed.emplace_back(text);
            }
            // Into the sub-folder by name, then a file there.
            TypeName("sub\n");
            // With the default extension "nvx" and OFN_PATHMUSTEXIST, "new" becomes new.nvx inside
            // "sub".
            return true;
        }
        case 1:
            TypeName("new\n");
            return true;
        default:
            return false;
        }
    });
    OPENFILENAMEA ofn = Request(OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, "nvx");
    // Index 1 selects the drawings filter, so notes.txt is left out of the list.
    ofn.nFilterIndex = 1;
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    // Folders first, then the files of the chosen filter.
    EXPECT_EQ(listed, (std::vector<std::string>{"[..]", "[sub]", "part.nvx"}));
    EXPECT_EQ(std::string(file), (folder / "sub" / "new.nvx").string());
    // The owner is enabled again once the dialog has closed.
    EXPECT_TRUE(IsWindowEnabled(owner));

    // Escape cancels.
    step = 0;
    // This script presses Escape on its first pass only.
    SetIdleScript([&]() {
        if (step++ > 0) {
            return false;
        }
        PressKey(VK_ESCAPE);
        return true;
    });
    ofn = Request(0);
    // Escape is a cancel, not an error, so the extended error stays 0.
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

} // namespace
} // namespace nuvex::user::testing
