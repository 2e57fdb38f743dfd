// Edits: typing with its notifications, the styles that filter or refuse
// text, selection by keys and mouse, clipboard, undo, line queries and the
// messages of the class; the read-only field of a message box too long for
// the screen.
#include "platform/controls/richedit.h"
#include "platform/controls/tests/control_test.h"
#include "platform/user/commdlg.h"
#include "platform/user/input.h"

#include <cstring>
#include <string>

namespace nuvex::controls::testing {
namespace {

using EditTest = ControlTest;

// Each typed character sends EN_UPDATE, then EN_CHANGE, so "ab" gives four commands in that order.
// Clear forgets the focus notices first, so the expectation sees only the typing.
TEST_F(EditTest, TypingNotifiesUpdateThenChangeForEachCharacter)
{
    HWND edit = Make("Edit", "", ES_AUTOHSCROLL | WS_BORDER, {10, 10, 200, 32}, 5);
    // Pumping lets the notices of the focus change reach the host before Heard checks them.
    SetFocus(edit);
    PumpUntilIdle();
    EXPECT_TRUE(Heard({WM_COMMAND}, {Command(5, EN_SETFOCUS)}));
    Clear();
    Type(edit, "ab");
    EXPECT_EQ(TextOf(edit), "ab");
    EXPECT_TRUE(Heard({WM_COMMAND}, {Command(5, EN_UPDATE), Command(5, EN_CHANGE),
                                     Command(5, EN_UPDATE), Command(5, EN_CHANGE)}));
    EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));

    // Setting the text tells the parent as well, and clears the modified flag.
    Clear();
    SetWindowTextA(edit, "xyz");
    EXPECT_TRUE(Heard({WM_COMMAND}, {Command(5, EN_UPDATE), Command(5, EN_CHANGE)}));
    EXPECT_FALSE(SendMessageA(edit, EM_GETMODIFY, 0, 0));

    Clear();
    // Moving focus back to the host gives the edit's EN_KILLFOCUS.
    SetFocus(host);
    PumpUntilIdle();
    EXPECT_TRUE(Heard({WM_COMMAND}, {Command(5, EN_KILLFOCUS)}));
}

TEST_F(EditTest, StylesAndLimitFilterWhatIsTyped)
{
    // A null `text` marks a result whose exact text depends on glyph widths: it is only checked to
    // be non-empty and shorter than what was typed.
    struct Case {
        const char* name;
        DWORD style;
        UINT limit; // 0: none
        const char* typed;
        const char* text;
        size_t maxTextNotices;
    };
    // With limit 3, typing "abcde" keeps "abc", and each of the two refused characters sends its
    // own EN_MAXTEXT, so 2. Characters dropped by ES_NUMBER or by Enter on a single line send
    // none.
    const Case cases[] = {
        {"number_keeps_digits", ES_NUMBER | ES_AUTOHSCROLL, 0, "a1b2-3", "123", 0},
        {"uppercase", ES_UPPERCASE | ES_AUTOHSCROLL, 0, "MiXed", "MIXED", 0},
        {"lowercase", ES_LOWERCASE | ES_AUTOHSCROLL, 0, "MiXed", "mixed", 0},
        {"read_only_refuses", ES_READONLY | ES_AUTOHSCROLL, 0, "abc", "", 0},
        {"limit_refuses_beyond", ES_AUTOHSCROLL, 3, "abcde", "abc", 2},
        {"single_line_ignores_enter", ES_AUTOHSCROLL, 0, "a\nb", "ab", 0},
        {"multi_line_enter_breaks", ES_MULTILINE | ES_WANTRETURN, 0, "a\nb", "a\r\nb", 0},
        {"no_autoscroll_refuses_beyond_width", 0, 0, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND edit = Make("Edit", "", c.style, {10, 10, 110, 60}, 6);
        // A 0 in the table means no EM_LIMITTEXT is sent at all.
        if (c.limit != 0) {
            SendMessageA(edit, EM_LIMITTEXT, c.limit, 0);
        }
        Clear();
        Type(edit, c.typed);
        if (c.text != nullptr) {
            EXPECT_EQ(TextOf(edit), c.text);
        } else {
            const std::string text = TextOf(edit);
            EXPECT_FALSE(text.empty());
            EXPECT_LT(text.size(), std::strlen(c.typed));
        }
        // Counts the EN_MAXTEXT notices among every command heard since Clear, going by the
        // recorded notification code.
        size_t maxText = 0;
        for (const Delivered& d : HeardOf({WM_COMMAND})) {
            maxText += d.DetailOf("code") == EN_MAXTEXT ? 1 : 0;
        }
        // How many characters the width refuses depends on glyph widths, so that case is only
        // bounded below.
        if (c.maxTextNotices == 1 && c.text == nullptr) {
            EXPECT_GE(maxText, 1u);
        } else {
            EXPECT_EQ(maxText, c.maxTextNotices);
        }
        // Each case's edit is destroyed, so the next one made with id 6 is the only control with
        // that id.
        DestroyWindow(edit);
    }
}

TEST_F(EditTest, ProgramChangesKeepTheLimitButNotTheReadOnlyStyle)
{
    HWND edit = Make("Edit", "", ES_READONLY | ES_AUTOHSCROLL, {10, 10, 200, 32}, 7);
    // ES_READONLY stops typing but not the program: EM_REPLACESEL still inserts text, and
    // EM_SETREADONLY then clears the style bit.
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("read only"));
    EXPECT_EQ(TextOf(edit), "read only");
    SendMessageA(edit, EM_SETREADONLY, FALSE, 0);
    EXPECT_EQ(GetWindowLongPtrA(edit, GWL_STYLE) & ES_READONLY, 0);

    SetWindowTextA(edit, "");
    SendMessageA(edit, EM_LIMITTEXT, 4, 0);
    Clear();
    // With limit 4, replacing the selection with "123456" keeps "1234", and the last command heard
    // must be EN_MAXTEXT.
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("123456"));
    EXPECT_EQ(TextOf(edit), "1234");
    const auto commands = HeardOf({WM_COMMAND});
    ASSERT_FALSE(commands.empty());
    EXPECT_TRUE(recorder.Fits(Command(7, EN_MAXTEXT), commands.back())) << HostLog();
    // The text set as a whole is not cut to the limit.
    SetWindowTextA(edit, "longer than four");
    EXPECT_EQ(TextOf(edit), "longer than four");
    // The limit is still 4 after the longer text was set.
    EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 4);
}

TEST_F(EditTest, SetSelectionCases)
{
    struct Case {
        const char* name;
        WPARAM start;
        LPARAM end;
        DWORD selStart;
        DWORD selEnd;
    };
    // EM_SETSEL with an end of -1 reaches the end of the text (10), a reversed pair is returned in
    // order (2, 5), and an end past the text is clamped to 10. A start of -1 leaves the selection
    // collapsed at the caret.
    const Case cases[] = {
        {"all", 0, -1, 0, 10},
        {"range", 2, 5, 2, 5},
        {"reversed", 5, 2, 2, 5},
        {"clamped", 3, 200, 3, 10},
        {"minus_one_deselects", static_cast<WPARAM>(-1), 0, 3, 3},
    };
    HWND edit = Make("Edit", "0123456789", ES_AUTOHSCROLL, {10, 10, 200, 32}, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a caret at 3, so the cases do not depend on one another and the -1
        // case has a known caret.
        SendMessageA(edit, EM_SETSEL, 3, 3);
        SendMessageA(edit, EM_SETSEL, c.start, c.end);
        // The start value 99 shows whether EM_GETSEL really wrote both out-parameters.
        DWORD start = 99;
        DWORD end = 99;
        const LRESULT packed = SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, c.selStart);
        EXPECT_EQ(end, c.selEnd);
        // The return packs the start in the low word and the end in the high word, for example
        // MAKELONG(2, 5).
        EXPECT_EQ(packed, static_cast<LRESULT>(MAKELONG(c.selStart, c.selEnd)));
    }
}

TEST_F(EditTest, KeysMoveAndExtendTheSelectionAndEdit)
{
    HWND edit = Make("Edit", "hello world", ES_AUTOHSCROLL, {10, 10, 200, 32}, 1);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, 0);
    // End puts the caret at 11, and the two Shift+Left presses extend the selection to 9..11
    // ("ld"), which typing "X" then replaces.
    PressKeys(edit, {VK_END});
    PressKeys(edit, {VK_SHIFT, VK_LEFT});
    PressKeys(edit, {VK_SHIFT, VK_LEFT});
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 9u);
    EXPECT_EQ(end, 11u);
    Type(edit, "X");
    EXPECT_EQ(TextOf(edit), "hello worX");
    // Home, Delete removes "h"; End, Backspace removes "X". Ctrl+Left from 8 then lands on 5,
    // where "wor" starts.
    PressKeys(edit, {VK_HOME});
    PressKeys(edit, {VK_DELETE});
    PressKeys(edit, {VK_END});
    PressKeys(edit, {VK_BACK});
    EXPECT_EQ(TextOf(edit), "ello wor");
    PressKeys(edit, {VK_CONTROL, VK_LEFT});
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 5u) << "Ctrl+Left goes to the start of the word";
}

TEST_F(EditTest, ClipboardCutCopyPasteAndPasswords)
{
    HWND edit = Make("Edit", "alpha beta", ES_AUTOHSCROLL, {10, 10, 200, 32}, 1);
    SetFocus(edit);
    // Cutting 0..6 moves "alpha " to the clipboard; pasting at 4, the end of "beta", gives
    // "betaalpha ".
    SendMessageA(edit, EM_SETSEL, 0, 6);
    PressKeys(edit, {VK_CONTROL, 'X'});
    EXPECT_EQ(TextOf(edit), "beta");
    EXPECT_EQ(ClipboardGetText(), std::optional<std::string>("alpha "));
    SendMessageA(edit, EM_SETSEL, 4, 4);
    PressKeys(edit, {VK_CONTROL, 'V'});
    EXPECT_EQ(TextOf(edit), "betaalpha ");
    SendMessageA(edit, EM_SETSEL, 0, 4);
    PressKeys(edit, {VK_CONTROL, VK_INSERT});
    EXPECT_EQ(ClipboardGetText(), std::optional<std::string>("beta"));

    // A single line takes only the first line of what is pasted.
    ClipboardSetText("one\r\ntwo");
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(edit), "one");

    HWND password = Make("Edit", "secret", ES_PASSWORD | ES_AUTOHSCROLL, {10, 40, 200, 62}, 2);
    EXPECT_EQ(SendMessageA(password, EM_GETPASSWORDCHAR, 0, 0), '*');
    // The clipboard is set first, so that unchanged text proves neither WM_COPY nor WM_CUT wrote
    // to it. The cut also leaves the field's text as it was.
    ClipboardSetText("kept");
    SendMessageA(password, EM_SETSEL, 0, -1);
    SendMessageA(password, WM_COPY, 0, 0);
    SendMessageA(password, WM_CUT, 0, 0);
    EXPECT_EQ(ClipboardGetText(), std::optional<std::string>("kept")) << "a password is never copied";
    EXPECT_EQ(TextOf(password), "secret");
}

TEST_F(EditTest, UndoTakesBackATypedRunAndASecondUndoRedoes)
{
    HWND edit = Make("Edit", "start", ES_AUTOHSCROLL, {10, 10, 200, 32}, 1);
    EXPECT_FALSE(SendMessageA(edit, EM_CANUNDO, 0, 0));
    SendMessageA(edit, EM_SETSEL, 5, 5);
    Type(edit, " more");
    EXPECT_TRUE(SendMessageA(edit, EM_CANUNDO, 0, 0));
    // One undo takes back the whole typed run " more", not just its last character; a second undo
    // puts it back.
    PressKeys(edit, {VK_CONTROL, 'Z'});
    EXPECT_EQ(TextOf(edit), "start");
    EXPECT_TRUE(SendMessageA(edit, EM_UNDO, 0, 0));
    EXPECT_EQ(TextOf(edit), "start more");
    // Once the buffer is emptied, EM_UNDO returns false and changes nothing.
    SendMessageA(edit, EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_FALSE(SendMessageA(edit, EM_UNDO, 0, 0));
    EXPECT_EQ(TextOf(edit), "start more");
}

TEST_F(EditTest, LineQueriesOfAMultiLineEdit)
{
    // Two lines show (of 12 or 13 pixels), so it scrolls down to line 2.
    HWND edit = Make("Edit", "one\r\ntwo words\r\n\r\nfour", ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL,
                     {10, 10, 200, 40}, 1);
    EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 4);
    struct Line {
        int index;
        LRESULT start;
        LRESULT length;
        const char* text;
    };
    // Lines are separated by CR LF, so the starts are 0, 3+2=5, 5+9+2=16 and 16+0+2=18.
    const Line lines[] = {{0, 0, 3, "one"}, {1, 5, 9, "two words"}, {2, 16, 0, ""}, {3, 18, 4, "four"}};
    for (const Line& l : lines) {
        SCOPED_TRACE(l.index);
        EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, static_cast<WPARAM>(l.index), 0), l.start);
        // EM_LINELENGTH takes a character index, not a line number, hence the line's start.
        EXPECT_EQ(SendMessageA(edit, EM_LINELENGTH, static_cast<WPARAM>(l.start), 0), l.length);
        EXPECT_EQ(SendMessageA(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(l.start), 0), l.index);
        char buffer[32] = {};
        // EM_GETLINE reads the buffer's size from its first WORD and writes no NUL, so the string
        // is built from the count it returns.
        const WORD size = sizeof(buffer);
        std::memcpy(buffer, &size, sizeof(size));
        const LRESULT copied = SendMessageA(edit, EM_GETLINE, static_cast<WPARAM>(l.index), reinterpret_cast<LPARAM>(buffer));
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(copied)), l.text);
    }
    EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, 4, 0), -1);
    // The size in the buffer's first word bounds what is copied.
    char small[4] = {};
    const WORD two = 2;
    std::memcpy(small, &two, sizeof(two));
    EXPECT_EQ(SendMessageA(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(small)), 2);
    EXPECT_EQ(std::string(small, 2), "tw");
    // -1: the caret's line; the unselected characters of the selected lines.
    SendMessageA(edit, EM_SETSEL, 6, 8);
    EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, static_cast<WPARAM>(-1), 0), 5);
    EXPECT_EQ(SendMessageA(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 1);
    EXPECT_EQ(SendMessageA(edit, EM_LINELENGTH, static_cast<WPARAM>(-1), 0), 7);

    EXPECT_TRUE(SendMessageA(edit, EM_LINESCROLL, 0, 2));
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 2);
    EXPECT_EQ(GetScrollPos(edit, SB_VERT), 2);
    SendMessageA(edit, EM_SETSEL, 0, 0);
    SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);

    HWND single = Make("Edit", "single", ES_AUTOHSCROLL, {10, 130, 200, 150}, 2);
    EXPECT_EQ(SendMessageA(single, EM_GETLINECOUNT, 0, 0), 1);
    // A single-line edit has one line and refuses vertical scrolling.
    EXPECT_FALSE(SendMessageA(single, EM_LINESCROLL, 0, 1));
}

TEST_F(EditTest, DialogCodeLeavesEnterToTheDialogUnlessWanted)
{
    MSG enter{};
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    HWND single = Make("Edit", "", ES_AUTOHSCROLL, {0, 0, 100, 20}, 1);
    HWND multi = Make("Edit", "", ES_MULTILINE, {0, 30, 100, 80}, 2);
    HWND wants = Make("Edit", "", ES_MULTILINE | ES_WANTRETURN, {0, 90, 100, 140}, 3);
    // Only ES_WANTRETURN adds DLGC_WANTALLKEYS for Enter; a plain multi-line edit leaves Enter to
    // the dialog, just as a single line does.
    const LRESULT base = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    const auto code = [&](HWND h) { return SendMessageA(h, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)); };
    EXPECT_EQ(code(single), base);
    EXPECT_EQ(code(multi), base);
    EXPECT_EQ(code(wants), base | DLGC_WANTALLKEYS);
}

// Asked for its dialog code with a key, an edit wants the keys it acts on
// itself (a frame around its dialog then leaves them to it: Ctrl+Z undoes
// the typing) and leaves the others to the frame's shortcuts and menus.
TEST_F(EditTest, DialogCodeWantsTheKeysTheEditActsOnItself)
{
    HWND single = Make("Edit", "", ES_AUTOHSCROLL, {0, 0, 100, 20}, 1);
    HWND multi = Make("Edit", "", ES_MULTILINE | ES_WANTRETURN, {0, 30, 100, 80}, 2);
    HWND rich = Make(RICHEDIT_CLASSA, "", ES_MULTILINE | ES_WANTRETURN, {0, 90, 100, 140}, 3);
    struct Case {
        const char* name;
        int modifier; // held while the key goes down; 0: none
        int key;
        bool single;
        bool multi; // a multi-line edit and a rich edit
        bool richOnly = false;
    };
    const Case cases[] = {
        {"Ctrl+Z", VK_CONTROL, 'Z', true, true},
        {"Ctrl+C", VK_CONTROL, 'C', true, true},
        {"Ctrl+V", VK_CONTROL, 'V', true, true},
        {"Ctrl+X", VK_CONTROL, 'X', true, true},
        {"Ctrl+A", VK_CONTROL, 'A', true, true},
        {"Shift+Delete", VK_SHIFT, VK_DELETE, true, true},
        {"Ctrl+Y redoes in a rich edit only", VK_CONTROL, 'Y', false, false, true},
        {"Ctrl+O", VK_CONTROL, 'O', false, false},
        {"Ctrl+N", VK_CONTROL, 'N', false, false},
        {"a letter", 0, 'K', false, true},
        {"an arrow", 0, VK_LEFT, false, true},
        {"Ctrl+Home", VK_CONTROL, VK_HOME, false, true},
        {"F2", 0, VK_F2, false, false},
        {"Esc", 0, VK_ESCAPE, false, false},
        {"Alt+F", VK_MENU, 'F', false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The modifier's state is that of the last message taken.
        if (c.modifier != 0) {
            InjectKey(c.modifier, KeyAction::Down);
            PumpUntilIdle();
        }
        MSG key{};
        // Keys held with Alt arrive as WM_SYSKEYDOWN.
        key.message = c.modifier == VK_MENU ? WM_SYSKEYDOWN : WM_KEYDOWN;
        key.wParam = static_cast<WPARAM>(c.key);
        // Points the same message at each edit in turn and tests only the DLGC_WANTMESSAGE bit.
        const auto wants = [&](HWND h) {
            key.hwnd = h;
            return (SendMessageA(h, WM_GETDLGCODE, key.wParam, reinterpret_cast<LPARAM>(&key)) & DLGC_WANTMESSAGE) != 0;
        };
        EXPECT_EQ(wants(single), c.single);
        EXPECT_EQ(wants(multi), c.multi);
        // The rich edit wants what a multi-line edit wants, plus Ctrl+Y.
        EXPECT_EQ(wants(rich), c.multi || c.richOnly);
        // The modifier is released after each case, so the next case starts with it up.
        if (c.modifier != 0) {
            InjectKey(c.modifier, KeyAction::Up);
            PumpUntilIdle();
        }
    }
}

TEST_F(EditTest, ClickPlacesTheCaretAndDragSelects)
{
    HWND edit = Make("Edit", "abcdefgh", ES_AUTOHSCROLL, {10, 10, 300, 32}, 1);
    // A click past the last character of "abcdefgh" focuses the edit and puts the caret at the
    // end, 8.
    ClickAt(edit, 280, 8);
    EXPECT_EQ(GetFocus(), edit);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 8u);
    EXPECT_EQ(end, 8u);
    // Dragging from the first pixel to beyond the text selects all of it, 0..8.
    DragAt(edit, {1, 8}, {280, 8});
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 8u);
    // EM_POSFROMCHAR packs the x and y of character 4; one pixel to the right still falls inside
    // that character, so EM_CHARFROMPOS gives 4 back in its low word.
    const LRESULT at = SendMessageA(edit, EM_POSFROMCHAR, 4, 0);
    EXPECT_EQ(LOWORD(SendMessageA(edit, EM_CHARFROMPOS, 0, MAKELPARAM(LOWORD(at) + 1, HIWORD(at)))), 4);
}

TEST_F(EditTest, ColoursComeFromTheParent)
{
    HWND edit = Make("Edit", "", ES_AUTOHSCROLL, {10, 10, 200, 32}, 1);
    // With no answer from the parent, the background is the window colour.
    EXPECT_EQ(PixelAt(edit, 100, 5), GetSysColor(COLOR_WINDOW));
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    colorBrush = yellow;
    answerColors = true;
    EXPECT_EQ(PixelAt(edit, 100, 5), RGB(255, 255, 0));
    // The host stops answering before the brush is deleted, so the host no longer hands it out.
    answerColors = false;
    DeleteObject(yellow);
}

// A message box of 10 000 lines, as a settings file damaged throughout once
// gave: the box fits the screen, its text scrolls in a read-only field to
// the last line, and Enter on OK answers it.
TEST_F(EditTest, AMessageBoxOfTenThousandLinesScrollsItsText)
{
    std::string text;
    for (int i = 1; i <= 10000; ++i) {
        text += "Line " + std::to_string(i) + " of the file holds a NUL byte and is left out.\n";
    }
    LRESULT lines = 0;
    LRESULT openedAt = -1;
    LRESULT firstShown = -1;
    std::string typed;
    RECT box{};
    // The script runs on the message box's modal loop. It returns false while no window other than
    // the host is active, that is, until the box is showing.
    SetIdleScript([&]() {
        HWND dialog = GetActiveWindow();
        if (dialog == nullptr || dialog == host) {
            return false;
        }
        GetWindowRect(dialog, &box);
        HWND field = GetDlgItem(dialog, 0xFFFF);
        lines = SendMessageA(field, EM_GETLINECOUNT, 0, 0);
        openedAt = SendMessageA(field, EM_GETFIRSTVISIBLELINE, 0, 0);
        // Scrolling by the whole line count goes past the end, so the first visible line is as low
        // as it can go.
        SendMessageA(field, EM_LINESCROLL, 0, lines);
        firstShown = SendMessageA(field, EM_GETFIRSTVISIBLELINE, 0, 0);
        // Typing into the field changes nothing: it only shows the text.
        SetFocus(field);
        Type(field, "x");
        // The first four characters are still "Line", so the typed "x" went nowhere.
        typed = TextOf(field).substr(0, 4);
        SetFocus(GetDlgItem(dialog, IDOK));
        InjectKey(VK_RETURN, KeyAction::Down);
        InjectKey(VK_RETURN, KeyAction::Up);
        // The script clears itself, so it acts once; the call after MessageBoxA clears it even if
        // it never reached this point.
        SetIdleScript(nullptr);
        return true;
    });
    EXPECT_EQ(MessageBoxA(host, text.c_str(), "Settings", MB_OK | MB_ICONWARNING), IDOK);
    SetIdleScript(nullptr);
    RECT work{};
    // The box's top and bottom must lie inside the work area, the screen without its task bars.
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_GE(box.top, work.top);
    EXPECT_LE(box.bottom, work.bottom);
    EXPECT_GE(lines, 10000);
    EXPECT_EQ(openedAt, 0) << "the field opens at its first line";
    EXPECT_GT(firstShown, 9900) << "the field scrolls to the last lines";
    EXPECT_EQ(typed, "Line");
}

} // namespace
} // namespace nuvex::controls::testing
