// What the message boxes and the file dialogs share: the answer hook that
// plays the person in tests, the error code of the last file dialog, and
// the look of the dialogs the window system makes from templates. Private to
// the window system.
#pragma once

#include <optional>

#include "platform/base/types.h"
#include "platform/user/commdlg.h"

namespace nuvex::user {

constexpr const char* kDialogFace = "MS Shell Dlg";
constexpr WORD kDialogPoints = 8;
// The id of a dialog's labels, which send nothing.
constexpr int kTextControlId = 0xFFFF;

// Standard control styles used by the dialogs made here.
constexpr DWORD kButtonPush = 0x0;
constexpr DWORD kButtonDefPush = 0x1;
constexpr DWORD kStaticNoPrefix = 0x80;

// Asks the answer hook and records the request; nothing when there is no
// hook or it lets the dialog show.
std::optional<DialogAnswer> AskDialogHook(const DialogRequest& request);

// The code CommDlgExtendedError reports.
DWORD& LastCommonDialogError();

} // namespace nuvex::user
