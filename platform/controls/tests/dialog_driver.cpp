// The dialog fixture: the person's part by control id, and the hooks that
// play a test's steps and answer its message boxes.
#include "platform/controls/tests/dialog_driver.h"

#include <memory>
#include <optional>
#include <string_view>

#include "platform/controls/controls.h"
#include "platform/user/commdlg.h"
#include "platform/user/inspect.h"
#include "platform/user/winuser.h"

namespace nuvex::controls::testing {

namespace {

// The class name is compared exactly with "ComboBox"; any other class, a list box included, gets
// the LB_ messages in Select, EntryText and Entries. The buffer starts zeroed, so if no name is
// copied the control counts as not a combo box.
bool IsComboBox(HWND control)
{
    char name[64] = {};
    ::GetClassNameA(control, name, sizeof name);
    return std::string_view(name) == "ComboBox";
}

} // namespace

std::string Text(HWND dialog, int id)
{
    // The buffer starts zeroed, so if nothing is copied the result is empty; a longer text is cut
    // to 255 characters, with room left for its terminating NUL.
    char buffer[256] = {};
    ::GetWindowTextA(::GetDlgItem(dialog, id), buffer, sizeof buffer);
    return buffer;
}

void SetText(HWND dialog, int id, const char* text) { ::SetWindowTextA(::GetDlgItem(dialog, id), text); }

int Check(HWND dialog, int id)
{
    return static_cast<int>(::SendMessageA(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0));
}

void SetCheck(HWND dialog, int id, int check)
{
    ::SendMessageA(::GetDlgItem(dialog, id), BM_SETCHECK, static_cast<WPARAM>(check), 0);
}

// The id alone is the wParam (notification code 0, as a button click sends), and lParam is 0. The
// command goes straight to the dialog, so the button itself gets no message.
void Press(HWND dialog, int id) { ::SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0); }

void Select(HWND dialog, int id, int index)
{
    // The selection is set before the notification is sent, so a handler that reads the current
    // selection sees the new index. As with a real notification, lParam carries the control's
    // handle.
    HWND control = ::GetDlgItem(dialog, id);
    const bool combo = IsComboBox(control);
    ::SendMessageA(control, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, combo ? CBN_SELCHANGE : LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(control));
}

std::string EntryText(HWND dialog, int id, int index)
{
    HWND control = ::GetDlgItem(dialog, id);
    const bool combo = IsComboBox(control);
    const LRESULT length =
        ::SendMessageA(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    // A negative length (LB_ERR or CB_ERR for an index outside the list) gives "". Otherwise, for
    // an entry "Mill" of length 4, the buffer holds 5 bytes for the NUL that the GETTEXT message
    // writes, and the resize cuts it back to 4.
    if (length < 0)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ::SendMessageA(control, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

std::vector<std::string> Entries(HWND dialog, int id)
{
    HWND control = ::GetDlgItem(dialog, id);
    // A negative count leaves the loop empty; EntryText looks the control up again for each index.
    const auto count =
        static_cast<int>(::SendMessageA(control, IsComboBox(control) ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    std::vector<std::string> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(EntryText(dialog, id, i));
    return entries;
}

DialogSession::DialogSession(std::vector<std::string>& messages, Answer answer)
{
    // The reset comes before the hook is set, so earlier windows are gone. The hook keeps `this`
    // and `messages` by reference, so `messages` must outlive the session.
    ResetWindowSystem();
    SetDialogAnswerHook([this, &messages, answer](const DialogRequest& request) -> std::optional<DialogAnswer> {
        m_requests.push_back(request);
        messages.push_back(request.text);
        // Each request is recorded, both whole and as its text, before the answer is chosen. Once
        // a file path is set, every request but a message box gets IDOK with that path; everything
        // else gets the `answer` callback's result, or IDOK if there is none, with empty text.
        if (!m_filePath.empty() && request.kind != DialogRequestKind::MessageBox)
            return DialogAnswer{IDOK, m_filePath, 0};
        return DialogAnswer{answer ? answer(request) : IDOK, "", 0};
    });
}

DialogSession::~DialogSession()
{
    // The idle script from Play and the hook that holds `this` are cleared before the reset, so
    // the next test starts without them.
    SetIdleScript(nullptr);
    SetDialogAnswerHook(nullptr);
    ResetWindowSystem();
}

void DialogSession::Play(std::vector<Step> steps)
{
    // The steps sit in a shared vector, so the copyable std::function always works on a single
    // queue. The script returns false once the queue is empty.
    auto remaining = std::make_shared<std::vector<Step>>(std::move(steps));
    SetIdleScript([remaining]() {
        if (remaining->empty())
            return false;
        // The step is copied out and erased before it runs, so if running it calls the script
        // again, that call takes the following step instead of repeating this one.
        Step step = remaining->front();
        remaining->erase(remaining->begin());
        step();
        return true;
    });
}

} // namespace nuvex::controls::testing
