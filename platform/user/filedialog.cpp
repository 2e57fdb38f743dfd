// The file open and save dialogs: the filters, the folder a dialog starts
// in (the one last used), the checks a chosen file goes through, and the
// dialog a person sees, built from a template of standard controls.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/kernel/path.h"
#include "platform/user/commdlg.h"
#include "platform/user/commdlg_internal.h"
#include "platform/user/window_system.h"

namespace nuvex::user {
namespace {

// How many answers in a row a dialog refuses before it gives up.
constexpr int kMaxRefusedAnswers = 100;

constexpr DWORD kStaticPathEllipsis = 0x8000;
constexpr DWORD kEditAutoScroll = 0x80;
constexpr DWORD kListNotify = 0x1;
constexpr UINT kListAddString = 0x0180;
constexpr UINT kListResetContent = 0x0184;
constexpr UINT kListSetCurSel = 0x0186;
constexpr UINT kListGetCurSel = 0x0188;
constexpr UINT kListGetText = 0x0189;
constexpr UINT kListGetTextLen = 0x018A;
constexpr WORD kListSelChange = 1;
constexpr WORD kListDblClk = 2;

namespace fs = std::filesystem;

// Splits a filter list of NUL-ended strings, ended by an empty string, into (description,
// patterns) pairs; for example "Text\0*.txt\0All\0*\0\0" gives ("Text", "*.txt") and ("All", "*").
// A null list gives no pairs.
std::vector<std::pair<std::string, std::string>> ParseFilters(LPCSTR filter)
{
    std::vector<std::pair<std::string, std::string>> out;
    if (filter == nullptr) {
        return out;
    }
    const char* p = filter;
    while (*p != '\0') {
        std::string description = p;
        // Steps past the string and its terminating NUL to the next string.
        p += description.size() + 1;
        if (*p == '\0') {
            break; // a description without patterns ends the list
        }
        std::string patterns = p;
        p += patterns.size() + 1;
        out.emplace_back(std::move(description), std::move(patterns));
    }
    return out;
}

// True when `name` matches one of the `;`-separated patterns, each with its leading spaces
// trimmed; for example "*.txt; *.log" matches "a.log" through its second piece.
bool MatchesAny(const std::string& patterns, const std::string& name)
{
    size_t start = 0;
    // Uses `<=` so the last piece, after the final `;`, is still tried; an empty piece left by a
    // trailing `;` is skipped.
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos) {
            end = patterns.size();
        }
        std::string one = patterns.substr(start, end - start);
        // If a piece is all spaces, `find_first_not_of` gives npos and the whole piece is erased,
        // so the empty check below skips it.
        one.erase(0, one.find_first_not_of(' '));
        if (!one.empty() && MatchesWildcard(one, name)) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Any error from the file system reads as "does not exist" instead of throwing.
bool Exists(const fs::path& p)
{
    std::error_code error;
    return fs::exists(p, error);
}

// Any error reads as "not a folder", so a folder that cannot be reached is treated like a file.
bool IsFolder(const fs::path& p)
{
    std::error_code error;
    return fs::is_directory(p, error);
}

// Shared between RunFileDialog, the dialog procedure and Accept through a pointer stored with the
// dialog, so changes made while the dialog runs carry over into the checks and the next attempt.
struct FileDialogState {
    bool save = false;
    std::string folder;
    std::vector<std::pair<std::string, std::string>> filters;
    // 1-based position in `filters`, matching nFilterIndex; the type list itself counts from 0.
    int filterIndex = 1;
    std::string name;   // proposed, then chosen
    std::string chosen; // set when the person accepted a name
};

constexpr int kFileList = 1120;
constexpr int kTypeList = 1136;
constexpr int kFolderText = 1088;
constexpr int kNameEdit = 1152;

std::string ItemText(HWND list, int index)
{
    // A negative length means the index is not in the list, and the item reads as empty.
    const auto length = SendMessageA(list, kListGetTextLen, static_cast<WPARAM>(index), 0);
    if (length < 0) {
        return {};
    }
    // One more byte for the NUL the list box writes; the string is then cut back to that NUL.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list, kListGetText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Shows the current folder and lists its entries: "[..]" first, then the subfolders in brackets,
// then the files that match the selected filter, each group sorted.
void FillFileList(HWND dialog, FileDialogState& state)
{
    SetDlgItemTextA(dialog, kFolderText, state.folder.c_str());
    HWND list = GetDlgItem(dialog, kFileList);
    SendMessageA(list, kListResetContent, 0, 0);
    // With no filter selected, or no filters at all, every file is listed.
    const std::string patterns = state.filterIndex >= 1 && state.filterIndex <= static_cast<int>(state.filters.size())
                                     ? state.filters[state.filterIndex - 1].second
                                     : std::string("*");
    std::vector<std::string> folders{"[..]"};
    std::vector<std::string> files;
    std::error_code error;
    // If the folder cannot be read, the error code ends the loop at once and the list keeps only
    // "[..]".
    for (const auto& entry : fs::directory_iterator(state.folder, error)) {
        const std::string name = entry.path().filename().string();
        std::error_code kindError;
        // An entry whose kind cannot be read is not a folder here, so it goes through the pattern
        // check like a file.
        if (entry.is_directory(kindError)) {
            folders.push_back("[" + name + "]");
        } else if (MatchesAny(patterns, name)) {
            files.push_back(name);
        }
    }
    // Starts after the first element so "[..]" stays at the top.
    std::sort(folders.begin() + 1, folders.end());
    std::sort(files.begin(), files.end());
    for (const auto* group : {&folders, &files}) {
        for (const std::string& name : *group) {
            SendMessageA(list, kListAddString, 0, reinterpret_cast<LPARAM>(name.c_str()));
        }
    }
}

// Takes what the person typed or picked: a folder opens, a pattern filters,
// anything else is the answer.
void Accept(HWND dialog, FileDialogState& state, std::string typed)
{
    // A bracketed entry comes from the file list and names a folder, so it is opened, not
    // returned.
    if (typed.size() >= 2 && typed.front() == '[' && typed.back() == ']') {
        typed = typed.substr(1, typed.size() - 2);
        if (typed == "..") {
            state.folder = fs::path(state.folder).parent_path().string();
            // When the folder has no parent part, the dialog moves to "/".
            if (state.folder.empty()) {
                state.folder = "/";
            }
        } else {
            state.folder = (fs::path(state.folder) / typed).string();
        }
        FillFileList(dialog, state);
        return;
    }
    if (typed.empty()) {
        return;
    }
    // Typed text is taken relative to the current folder unless it is absolute.
    fs::path target = fs::path(NativePath(typed));
    if (target.is_relative()) {
        target = fs::path(state.folder) / target;
    }
    if (IsFolder(target)) {
        // `weakly_canonical` folds ".." and "." parts, so for example "/a/b/../c" becomes "/a/c".
        state.folder = fs::weakly_canonical(target).string();
        SetDlgItemTextA(dialog, kNameEdit, "");
        FillFileList(dialog, state);
        return;
    }
    if (typed.find_first_of("*?") != std::string::npos) {
        // A typed wildcard becomes filter 1 with the pattern as its own description, and the list
        // is refilled with it.
        state.filters.insert(state.filters.begin(), {typed, typed});
        state.filterIndex = 1;
        FillFileList(dialog, state);
        return;
    }
    // The text is kept as typed; Check resolves it against `state.folder` again.
    state.chosen = typed;
    EndDialog(dialog, IDOK);
}

INT_PTR FileDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG stores the state, so commands that come earlier are ignored.
    auto* state = reinterpret_cast<FileDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        state = reinterpret_cast<FileDialogState*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        HWND types = GetDlgItem(dialog, kTypeList);
        for (const auto& [description, patterns] : state->filters) {
            SendMessageA(types, kListAddString, 0, reinterpret_cast<LPARAM>(description.c_str()));
        }
        // The type list counts from 0, the state from 1.
        SendMessageA(types, kListSetCurSel, static_cast<WPARAM>(state->filterIndex - 1), 0);
        SetDlgItemTextA(dialog, kNameEdit, state->name.c_str());
        FillFileList(dialog, *state);
        SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kNameEdit)), TRUE);
        // FALSE because WM_NEXTDLGCTL has already put the focus on the name field.
        return FALSE;
    }
    case WM_COMMAND: {
        if (state == nullptr) {
            return TRUE;
        }
        const int id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        } else if (id == IDOK) {
            // Text longer than the buffer is cut to 1023 characters.
            char typed[1024]{};
            GetDlgItemTextA(dialog, kNameEdit, typed, sizeof(typed));
            std::string text = typed;
            // With nothing typed, OK takes the selected list entry instead, so a selected folder
            // opens.
            if (text.empty()) {
                HWND list = GetDlgItem(dialog, kFileList);
                const auto index = SendMessageA(list, kListGetCurSel, 0, 0);
                if (index >= 0) {
                    text = ItemText(list, static_cast<int>(index));
                }
            }
            Accept(dialog, *state, text);
        } else if (id == kFileList && (code == kListSelChange || code == kListDblClk)) {
            HWND list = GetDlgItem(dialog, kFileList);
            const auto index = SendMessageA(list, kListGetCurSel, 0, 0);
            if (index >= 0) {
                const std::string text = ItemText(list, static_cast<int>(index));
                if (code == kListDblClk) {
                    Accept(dialog, *state, text);
                } else if (text.empty() || text.front() != '[') {
                    SetDlgItemTextA(dialog, kNameEdit, text.c_str());
                }
            }
        } else if (id == kTypeList && code == kListSelChange) {
            const auto index = SendMessageA(GetDlgItem(dialog, kTypeList), kListGetCurSel, 0, 0);
            if (index >= 0) {
                state->filterIndex = static_cast<int>(index) + 1;
                FillFileList(dialog, *state);
            }
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Every control is a visible child; only the extra styles differ.
DialogItemTemplate Control(const char* className, int id, DWORD style, int x, int y, int cx, int cy,
                           const char* text = "")
{
    DialogItemTemplate item;
    item.className = className;
    item.id = id;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.x = static_cast<SHORT>(x);
    item.y = static_cast<SHORT>(y);
    item.cx = static_cast<SHORT>(cx);
    item.cy = static_cast<SHORT>(cy);
    item.text = text;
    return item;
}

// Builds the dialog from standard controls: folder line, file list, name field, type list, and OK
// and Cancel buttons. The OK button's label follows `save`.
DialogTemplate FileDialogTemplate(const std::string& title, bool save)
{
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    t.cx = 280;
    t.cy = 200;
    t.fontPointSize = kDialogPoints;
    t.fontFace = kDialogFace;
    t.caption = title;
    t.items = {
        Control("Static", kTextControlId, WS_GROUP, 7, 9, 40, 8, "Look &in:"),
        Control("Static", kFolderText, kStaticNoPrefix | kStaticPathEllipsis, 50, 9, 223, 8),
        Control("ListBox", kFileList, WS_TABSTOP | WS_BORDER | WS_VSCROLL | kListNotify, 7, 22, 266, 110),
        Control("Static", kTextControlId, WS_GROUP, 7, 141, 50, 8, "File &name:"),
        Control("Edit", kNameEdit, WS_TABSTOP | WS_BORDER | kEditAutoScroll, 60, 139, 156, 12),
        Control("Static", kTextControlId, WS_GROUP, 7, 160, 50, 8, "Files of &type:"),
        Control("ListBox", kTypeList, WS_TABSTOP | WS_BORDER | WS_VSCROLL | kListNotify, 60, 158, 156, 34),
        Control("Button", IDOK, WS_TABSTOP | WS_GROUP | kButtonDefPush, 223, 138, 50, 14, save ? "&Save" : "&Open"),
        Control("Button", IDCANCEL, WS_TABSTOP | kButtonPush, 223, 157, 50, 14, "Cancel"),
    };
    return t;
}

// Why `folder` (absolute) cannot hold the chosen file, naming the first part
// of it on the way that is in the way: one that does not exist, one that is
// a file and not a folder, or one that cannot be looked into.
std::string FolderProblem(const fs::path& folder)
{
    // Builds the path up one part at a time from the root, so the message names the first part
    // that is in the way.
    fs::path walked;
    for (const fs::path& part : folder) {
        walked /= part;
        std::error_code error;
        const fs::file_status status = fs::status(walked, error);
        // Checked before `error`, so a missing part reports as missing rather than by an error
        // message.
        if (status.type() == fs::file_type::not_found) {
            return walked.string() + "\nPath does not exist.\nCheck the path and try again.";
        }
        if (error) {
            return walked.string() + "\ncannot be looked into: " + error.message() + ".\nCheck the path and try again.";
        }
        if (status.type() != fs::file_type::directory) {
            return walked.string() + "\nis a file, not a folder.\nCheck the path and try again.";
        }
    }
    // Reached only if every part checks as a folder.
    return folder.string() + "\nPath does not exist.\nCheck the path and try again.";
}

// The checks a chosen name goes through; the answer is empty when the name
// was refused (the person has been told why).
std::optional<fs::path> Check(HWND owner, const std::string& title, const FileDialogState& state, DWORD flags,
                              const std::string& defaultExtension, const std::string& chosen)
{
    fs::path target = fs::path(NativePath(chosen));
    if (target.is_relative()) {
        target = fs::path(state.folder) / target;
    }
    // Folds "." and ".." parts; for example "/a/./b/../c.txt" becomes "/a/c.txt".
    target = target.lexically_normal();
    // A name that ends at a separator, or names a folder, is refused without a message box.
    if (target.filename().empty() || IsFolder(target)) {
        return std::nullopt;
    }
    // For example "report" with default extension "txt" becomes "report.txt" in a save; in an open
    // it does so only when "report" itself does not exist.
    if (!target.has_extension() && !defaultExtension.empty()) {
        fs::path withExtension = target;
        withExtension += "." + defaultExtension;
        if (state.save || !Exists(target)) {
            target = withExtension;
        }
    }
    // Either flag requires the folder to exist; FolderProblem then says which part of it is wrong.
    if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) != 0 && !IsFolder(target.parent_path())) {
        const std::string text = FolderProblem(target.parent_path());
        MessageBoxA(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return std::nullopt;
    }
    if (!state.save && (flags & OFN_FILEMUSTEXIST) != 0 && !Exists(target)) {
        const std::string text = target.filename().string() + "\nFile not found.\nCheck the file name and try again.";
        MessageBoxA(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return std::nullopt;
    }
    if (state.save && (flags & OFN_OVERWRITEPROMPT) != 0 && Exists(target)) {
        const std::string text = target.filename().string() + " already exists.\nDo you want to replace it?";
        // The default button is No, so pressing Enter keeps the existing file.
        if (MessageBoxA(owner, text.c_str(), title.c_str(), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) {
            return std::nullopt;
        }
    }
    return target;
}

bool CopyOut(char* buffer, DWORD size, const std::string& text)
{
    // The buffer must also hold the NUL; for example size 10 fits at most 9 characters.
    if (buffer == nullptr || size <= text.size()) {
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// Chooses between the open and the save behaviour in RunFileDialog and Check.
enum class FileDialogKind : uint8_t { Open, Save };

// The folder of the file last chosen in a file dialog of this program; empty
// until one was chosen.
std::string& LastFileDialogFolder() { return System().fileDialogFolder; }

// Where a file dialog without an initial folder or a proposed path starts:
// the folder last used, else the person's home folder, else the current
// folder. Never the program's own folder by default, so that a save does not
// land among (or over) the files the program ships.
std::string StartFolder()
{
    // A remembered folder that has since gone away is skipped.
    const std::string& last = LastFileDialogFolder();
    if (!last.empty() && IsFolder(last)) {
        return last;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0' && IsFolder(home)) {
        return AbsolutePath(home);
    }
    std::error_code cwdError;
    return fs::current_path(cwdError).string();
}

// Validates the structure, sets up the state from it, then asks for a name until one passes Check.
// The answer comes from AskDialogHook when it gives one, else from the dialog on screen. On
// success it fills the caller's buffers and remembers the folder. Each failure leaves its reason
// in LastCommonDialogError.
BOOL RunFileDialog(LPOPENFILENAMEA ofn, FileDialogKind kind)
{
    const bool save = kind == FileDialogKind::Save;
    DWORD& error = LastCommonDialogError();
    error = 0;
    // Both the current and the older, shorter structure size are accepted.
    if (ofn == nullptr || (ofn->lStructSize != sizeof(OPENFILENAMEA) &&
                           ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A)) {
        error = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) {
        error = CDERR_INITIALIZATION;
        return FALSE;
    }
    FileDialogState state;
    state.save = save;
    state.filters = ParseFilters(ofn->lpstrFilter);
    // An index outside the parsed filters falls back to 1.
    state.filterIndex = ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= state.filters.size()
                            ? static_cast<int>(ofn->nFilterIndex)
                            : 1;
    // The proposed name is read within its buffer only.
    const char* proposed = ofn->lpstrFile;
    // `strnlen` stops at nMaxFile, so a buffer without a NUL is not read past its end.
    state.name.assign(proposed, strnlen(proposed, ofn->nMaxFile));
    state.folder = StartFolder();
    // An initial folder wins over the proposed name's folder.
    if (ofn->lpstrInitialDir != nullptr && ofn->lpstrInitialDir[0] != '\0') {
        state.folder = AbsolutePath(NativePath(ofn->lpstrInitialDir));
    } else if (!state.name.empty()) {
        fs::path named = fs::path(NativePath(state.name));
        // For example "/tmp/a.txt" with an existing "/tmp" starts in "/tmp" and proposes "a.txt";
        // if the folder does not exist, the whole text is proposed.
        if (named.has_parent_path() && IsFolder(named.parent_path())) {
            state.folder = fs::absolute(named.parent_path()).lexically_normal().string();
            state.name = named.filename().string();
        }
    }
    const std::string title = ofn->lpstrTitle != nullptr ? ofn->lpstrTitle : (save ? "Save As" : "Open");
    const std::string defaultExtension = ofn->lpstrDefExt != nullptr ? ofn->lpstrDefExt : "";

    // Each refused answer reopens the dialog; after kMaxRefusedAnswers refusals the call gives up.
    for (int attempt = 0; attempt < kMaxRefusedAnswers; ++attempt) {
        DialogRequest request;
        request.kind = save ? DialogRequestKind::SaveFile : DialogRequestKind::OpenFile;
        request.owner = ofn->hwndOwner;
        request.text = state.name;
        request.caption = title;
        request.type = ofn->Flags;
        request.folder = state.folder;
        request.filters = state.filters;
        request.filterIndex = state.filterIndex;
        request.defaultExtension = defaultExtension;
        std::string chosen;
        if (auto answer = AskDialogHook(request)) {
            // A hook answer other than OK, or one with an empty path, is a cancel, and no error is
            // set.
            if (answer->button != IDOK || answer->path.empty()) {
                return FALSE;
            }
            chosen = answer->path;
            if (answer->filterIndex >= 1 && answer->filterIndex <= static_cast<int>(state.filters.size())) {
                state.filterIndex = answer->filterIndex;
            }
        } else {
            state.chosen.clear();
            const INT_PTR result = DialogBoxIndirectParamA(nullptr, FileDialogTemplate(title, save), ofn->hwndOwner,
                                                           FileDialogProc, reinterpret_cast<LPARAM>(&state));
            // -1 means the dialog could not be created, which is reported as an initialization
            // error; an ordinary cancel leaves the error at 0.
            if (result == -1) {
                error = CDERR_INITIALIZATION;
                return FALSE;
            }
            if (result != IDOK || state.chosen.empty()) {
                return FALSE;
            }
            chosen = state.chosen;
        }
        auto target = Check(ofn->hwndOwner, title, state, ofn->Flags, defaultExtension, chosen);
        if (!target) {
            // The refused text is proposed again, so the person can correct it.
            state.name = chosen;
            continue;
        }
        const std::string path = target->string();
        if (!CopyOut(ofn->lpstrFile, ofn->nMaxFile, path)) {
            error = FNERR_BUFFERTOOSMALL;
            // The first two bytes tell the caller the size needed, counting the NUL and capped at
            // 0xFFFF.
            if (ofn->nMaxFile >= 2) {
                const auto needed = static_cast<WORD>(std::min<size_t>(path.size() + 1, 0xFFFF));
                std::memcpy(ofn->lpstrFile, &needed, sizeof(needed));
            }
            return FALSE;
        }
        LastFileDialogFolder() = target->parent_path().string();
        const std::string name = target->filename().string();
        // For example "/tmp/a.txt" gives offset 5, pointing at "a.txt".
        ofn->nFileOffset = static_cast<WORD>(path.size() - name.size());
        const size_t dot = name.rfind('.');
        // For the same path the dot is at 1 in the name, giving 5 + 1 + 1 = 7, where "txt" starts;
        // with no dot the offset points at the terminating NUL.
        ofn->nFileExtension =
            static_cast<WORD>(dot == std::string::npos ? path.size() : ofn->nFileOffset + dot + 1);
        if (ofn->lpstrFileTitle != nullptr && ofn->nMaxFileTitle > 0) {
            // `snprintf` cuts a long name to fit and always ends it with a NUL.
            std::snprintf(ofn->lpstrFileTitle, ofn->nMaxFileTitle, "%s", name.c_str());
        }
        ofn->nFilterIndex = static_cast<DWORD>(state.filterIndex);
        // With the read-only box hidden, the result never claims read-only.
        if ((ofn->Flags & OFN_HIDEREADONLY) != 0) {
            ofn->Flags &= ~OFN_READONLY;
        }
        return TRUE;
    }
    std::fprintf(stderr, "window system: a file dialog was refused %d answers in a row; it is cancelled\n",
                 kMaxRefusedAnswers);
    return FALSE;
}

} // namespace
} // namespace nuvex::user

using namespace nuvex::user;

// Both entry points share RunFileDialog and differ only in the kind passed.
BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return RunFileDialog(ofn, FileDialogKind::Open); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return RunFileDialog(ofn, FileDialogKind::Save); }
// Null clears the remembered folder, so StartFolder falls back to the home or current folder.
void SetFileDialogFolder(LPCSTR folder) { LastFileDialogFolder() = folder != nullptr ? folder : ""; }
std::string GetFileDialogFolder() { return LastFileDialogFolder(); }
