// The one fake host of the add-in tests: an IHostApplication that records
// each call an add-in makes as a call row of the shared recorder (role
// "host", or "toolbar" for a toolbar it handed out; the operation; its
// arguments, then what the host answered: "= n" or "= menuN" for the index
// or menu it gave, "-> E_FAIL" when it did not answer S_OK), and then
// either answers itself, as the host would, or passes the call on
// unchanged to a real host object (the running program's application).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/shell/application/connection_point.h"
#include "icontrols.h"
#include "ihost.h"
#include "platform/user/tests/message_recorder.h"

class OwnHostAnswers;
class RecordingToolbar;

class RecordingHost final : public IHostApplication {
public:
    // Answers every call itself: pane groups and pages are kept (so a second
    // Connect finds them), variables get the next index after the host's
    // own, menus are tokens, a toolbar counts its images, and the event
    // point is one of its own.
    RecordingHost();
    // Passes every call on to `real` (which outlives this) and records what
    // it answered; the fields below the recorder then stay unused.
    explicit RecordingHost(IHostApplication* real);
    ~RecordingHost();
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // One call row a call, in order: the calls of the toolbars it handed out
    // too.
    nuvex::user::testing::MessageRecorder recorder;
    // The add-in under test: named "addin" in the rows ("other" for another,
    // "null"), and what the own answers give for the module's class id.
    IAddin* addin = nullptr;

    // The state of the own answers.
    std::string programFolder;
    std::string chosenLanguage = "EN";
    ComPtr<CConnectionPointContainer> events;
    struct Group {
        std::string name;
        std::vector<std::string> pages;
    };
    std::vector<Group> groups;
    std::vector<std::string> variables;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE RegisterEventHandlerClass(IAddin* addin, GUID classId, LONG eventMask) override;
    HRESULT STDMETHODCALLTYPE GetViewContextMenu(HMENU* menu) override;
    HRESULT STDMETHODCALLTYPE GetProgressControl(CProgressCtrl** control) override;
    HRESULT STDMETHODCALLTYPE RegisterFileType(const char* description, const char* extension, LONG flags,
                                               GUID classId, LONG value) override;
    HRESULT STDMETHODCALLTYPE FocusCommandLine() override;
    HRESULT STDMETHODCALLTYPE GetLanguage(char* chosen, char* fallback) override;
    HRESULT STDMETHODCALLTYPE GetPaneGroupCount(LONG* count) override;
    HRESULT STDMETHODCALLTYPE GetPaneGroupName(LONG group, char* name) override;
    HRESULT STDMETHODCALLTYPE FindPaneGroup(const char* name, LONG* index) override;
    HRESULT STDMETHODCALLTYPE AddPaneGroup(const char* name, LONG flags, LONG* index) override;
    HRESULT STDMETHODCALLTYPE FindPaneItem(LONG group, const char* name, LONG* index) override;
    HRESULT STDMETHODCALLTYPE AddPaneItem(LONG group, const char* name, LONG flags, IAddin* addin, LONG commandId,
                                          LONG* index) override;
    HRESULT STDMETHODCALLTYPE GetAddin(CLSID classId, IAddin** addin) override;
    HRESULT STDMETHODCALLTYPE GetProgramFolder(char* folder) override;
    HRESULT STDMETHODCALLTYPE SetCommandPresets(IAddin* addin, LONG commandId, LONG count, VARIANT* variables,
                                               VARIANT* values, uint32_t* flags) override;
    HRESULT STDMETHODCALLTYPE FindVariable(const char* name, LONG* index) override;
    HRESULT STDMETHODCALLTYPE GetVariableName(LONG index, const char** name) override;
    HRESULT STDMETHODCALLTYPE GetVariableCount(LONG* count) override;
    HRESULT STDMETHODCALLTYPE RegisterVariable(const char* name, VARIANT value, LONG* index) override;
    HRESULT STDMETHODCALLTYPE Reserved22(LONG_PTR a, LONG_PTR b) override;
    HRESULT STDMETHODCALLTYPE Reserved23(LONG_PTR a, LONG_PTR b) override;
    HRESULT STDMETHODCALLTYPE Reserved24(LONG_PTR a) override;
    HRESULT STDMETHODCALLTYPE Reserved25(LONG_PTR a) override;
    HRESULT STDMETHODCALLTYPE Reserved26(LONG_PTR a, LONG_PTR b) override;
    HRESULT STDMETHODCALLTYPE Reserved27() override;
    HRESULT STDMETHODCALLTYPE Reserved28(LONG_PTR a) override;
    HRESULT STDMETHODCALLTYPE Reserved29(LONG_PTR a, LONG_PTR b, LONG_PTR c, LONG_PTR d) override;
    HRESULT STDMETHODCALLTYPE SetCommandTexts(IAddin* addin, LONG commandId, const char* commandName,
                                              const char* shortName) override;
    HRESULT STDMETHODCALLTYPE SetCommandStatusTexts(IAddin* addin, LONG commandId, const char* statusText,
                                                    const char* toolTip) override;
    HRESULT STDMETHODCALLTYPE AddAccelerator(IAddin* addin, LONG commandId, BYTE virtFlags, WORD key) override;
    HRESULT STDMETHODCALLTYPE InsertMenuItem(HMENU menu, LONG position, IAddin* addin, LONG commandId, LONG flags,
                                             const char* text) override;
    HRESULT STDMETHODCALLTYPE AddMenuItem(HMENU menu, IAddin* addin, LONG commandId, LONG flags, const char* text,
                                          HBITMAP bitmap) override;
    HRESULT STDMETHODCALLTYPE AddMenuSeparator(HMENU menu, IAddin* addin, LONG commandId, LONG flags,
                                               const char* text) override;
    HRESULT STDMETHODCALLTYPE Reserved36(LONG_PTR a, LONG_PTR b, LONG_PTR c, LONG_PTR d, LONG_PTR e,
                                         LONG_PTR f) override;
    HRESULT STDMETHODCALLTYPE GetMenuItemCount(HMENU menu, LONG* count) override;
    HRESULT STDMETHODCALLTYPE InsertPopupMenu(HMENU parent, LONG position, const char* text) override;
    HRESULT STDMETHODCALLTYPE FindMenuPosition(HMENU menu, const char* text, LONG* position) override;
    HRESULT STDMETHODCALLTYPE GetSubMenu(HMENU menu, LONG position, HMENU* subMenu) override;
    HRESULT STDMETHODCALLTYPE GetMainMenu(HMENU* menu) override;
    HRESULT STDMETHODCALLTYPE GetDefaultMenu(HMENU* menu) override;
    HRESULT STDMETHODCALLTYPE GetAddinConnectionPoint(IAddin* addin, IConnectionPoint** point) override;
    HRESULT STDMETHODCALLTYPE GetEventConnectionPoint(IConnectionPoint** point) override;
    HRESULT STDMETHODCALLTYPE GetActiveDocument(IHostDocument** document) override;
    HRESULT STDMETHODCALLTYPE GetAddinClassFactory(CLSID classId, IClassFactory** factory) override;
    HRESULT STDMETHODCALLTYPE AddToolbar(const char* name, IToolbarControl** toolbar) override;
    HRESULT STDMETHODCALLTYPE FindToolbar(const char* name, IToolbarControl** toolbar) override;
    HRESULT STDMETHODCALLTYPE GetToolbar(LONG index, IToolbarControl** toolbar) override;
    HRESULT STDMETHODCALLTYPE GetToolbarCount(LONG* count) override;
    HRESULT STDMETHODCALLTYPE RegisterCommandClass(IAddin* addin, LONG commandId, GUID classId) override;
    HRESULT STDMETHODCALLTYPE GetToolbarCommandControl(IAddin* addin, LONG commandId, IUnknown** control) override;

    // The name the rows give an add-in or a menu.
    std::string AddinName(IAddin* candidate) const;
    std::string MenuName(HMENU menu);
    // Records a call of `role` with its arguments and, after them, the
    // answer's text when it was not S_OK; returns `result`. Every recorded
    // call goes through here.
    HRESULT Answered(HRESULT result, const char* role, std::string method, std::vector<std::string> args);

private:
    // The same for the host, with "= index" when the call succeeded.
    HRESULT AnsweredIndex(HRESULT result, std::string method, std::vector<std::string> args, const LONG* index);
    // The same, with "= menuN" when the call succeeded.
    HRESULT AnsweredMenu(HRESULT result, std::string method, std::vector<std::string> args, const HMENU* menu);

    // The own answers, when no real host was given.
    std::unique_ptr<OwnHostAnswers> m_own;
    // Where calls go: the real host or the own answers.
    IHostApplication* m_target = nullptr;
    // Menus by first appearance: menu1, menu2, ...
    std::vector<HMENU> m_menus;
    // The recorders of the toolbars handed out.
    std::vector<std::unique_ptr<RecordingToolbar>> m_toolbars;
};
