// The one dialog fixture of every module's tests: a dialog run modally on
// the headless display with its steps played one per idle turn of its
// modal loop and its message boxes answered (their texts kept), and the
// person's part in it by control id: typing into a field, checking a box,
// pressing a button, choosing a list entry (with the notification its
// dialog hears), and reading what the controls show.
//
//     DialogSession session(messages);          // after the test's own set-up
//     CToolStoreDialog dialog(...);
//     session.Play({[&] { SetText(dialog.m_hWnd, kName, "Mill"); Press(dialog.m_hWnd, IDOK); }});
//     EXPECT_EQ(dialog.DoModal(), IDOK);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/user/commdlg.h"

namespace nuvex::controls::testing {

// What a control of `dialog` shows and does, by its id.
std::string Text(HWND dialog, int id);
void SetText(HWND dialog, int id, const char* text);
// The check state of a check box or radio button (BST_*).
int Check(HWND dialog, int id);
void SetCheck(HWND dialog, int id, int check);
// The command a click on the button sends its dialog.
void Press(HWND dialog, int id);
// Selects entry `index` of a list box or combo box and tells its dialog,
// as a person's choice does (LBN_SELCHANGE / CBN_SELCHANGE).
void Select(HWND dialog, int id, int index);
// The text of entry `index` of a list box or combo box ("" outside it).
std::string EntryText(HWND dialog, int id, int index);
// Every entry of a list box or combo box, in order.
std::vector<std::string> Entries(HWND dialog, int id);

// The dialog hooks of a test for its length: message boxes and other
// dialog requests are answered (Ok, unless `answer` chooses) with their
// texts added to `messages`, and the window system is fresh at the start
// and again at the end.
class DialogSession {
public:
    using Step = std::function<void()>;
    using Answer = std::function<int(const DialogRequest& request)>;

    explicit DialogSession(std::vector<std::string>& messages, Answer answer = {});
    ~DialogSession();
    DialogSession(const DialogSession&) = delete;
    DialogSession& operator=(const DialogSession&) = delete;

    // Plays `steps` one per idle turn of the next modal loop (the dialog's).
    void Play(std::vector<Step> steps);
    // From now on file dialogs are answered Ok with `path` (an empty path:
    // as the other requests).
    void AnswerFilesWith(std::string path) { m_filePath = std::move(path); }
    // Every request answered so far, in order.
    const std::vector<DialogRequest>& Requests() const { return m_requests; }

private:
    std::vector<DialogRequest> m_requests;
    std::string m_filePath;
};

} // namespace nuvex::controls::testing
