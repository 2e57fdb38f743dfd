// The answer hook that lets a program's tests play the person in front of a
// message box or a file dialog, its record of what was asked, and the error
// code of the last file dialog. The dialogs themselves: messagebox.cpp and
// filedialog.cpp.
#include <memory>
#include <utility>

#include "platform/user/commdlg.h"
#include "platform/user/commdlg_internal.h"

namespace nuvex::user {
namespace {

struct HookState {
    std::shared_ptr<DialogAnswerHook> hook; // shared so that it may be replaced while it runs
    std::vector<DialogRequest> record;
};

HookState& AnswerHookState()
{
    static HookState state;
    return state;
}

} // namespace

DWORD& LastCommonDialogError()
{
    static DWORD error = 0;
    return error;
}

std::optional<DialogAnswer> AskDialogHook(const DialogRequest& request)
{
    HookState& state = AnswerHookState();
    if (!state.hook) {
        return std::nullopt;
    }
    state.record.push_back(request);
    std::shared_ptr<DialogAnswerHook> hook = state.hook;
    return (*hook)(request);
}

} // namespace nuvex::user

using namespace nuvex::user;

DWORD CommDlgExtendedError() { return LastCommonDialogError(); }

void SetDialogAnswerHook(DialogAnswerHook hook)
{
    HookState& state = AnswerHookState();
    state.hook = hook ? std::make_shared<DialogAnswerHook>(std::move(hook)) : nullptr;
    state.record.clear();
}

std::vector<DialogRequest> RecordedDialogRequests() { return AnswerHookState().record; }
