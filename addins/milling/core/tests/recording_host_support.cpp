// The add-in tests' fake host: the recorder over a real host object or over
// its own answers.
#include "addins/milling/core/tests/recording_host_support.h"

#include <cstdio>
#include <cstring>

#include "addins/milling/core/addin/strimo_ids.h"
#include "platform/base/guid.h"

namespace {

using nuvex::user::testing::CallArg;

// A call's arguments as the recorder writes them: text as it stands
// ("(null)" for none), numbers in decimal.
template <typename... Args>
std::vector<std::string> ArgsOf(const Args&... args)
{
    // Each argument becomes one string through CallArg, in the order given, so ArgsOf(3, "x")
    // gives two strings.
    return {CallArg(args)...};
}

// Only whether a bitmap was passed goes into the record, never the handle's value, so the text is
// the same from run to run.
std::string BitmapText(HBITMAP bitmap) { return bitmap != nullptr ? "bitmap" : "null"; }

// The answer's text after the arguments; none for S_OK.
std::string ResultText(HRESULT result)
{
    // Only E_NOTIMPL and E_FAIL get names. Any other code, success codes included, is written as
    // eight hex digits, so S_FALSE gives "-> 0x00000001".
    switch (result) {
    case E_NOTIMPL:
        return "-> E_NOTIMPL";
    case E_FAIL:
        return "-> E_FAIL";
    default: {
        // 32 bytes comfortably hold "-> 0x", eight hex digits and the terminator.
        char text[32] = {};
        std::snprintf(text, sizeof text, "-> 0x%08X", static_cast<unsigned>(result));
        return text;
    }
    }
}

// Class ids are written in upper-case text form, so the record does not depend on how a GUID is
// stored.
std::string ClassText(const GUID& id) { return GuidToText(id, GuidCase::Upper); }

// Menus of the own answers are tokens: distinct non-null values the add-in
// hands back.
HMENU MenuToken(uintptr_t n) { return reinterpret_cast<HMENU>(0x1000 + n); }
// The tokens are offset by 0x1000, so none of them is null. Main is 1, default 2, each sub menu 10
// plus its position, and the context menu 90. Sub menu positions 0 to 79 therefore stay apart from
// the context token.
constexpr uintptr_t kMainMenuToken = 1;
constexpr uintptr_t kDefaultMenuToken = 2;
constexpr uintptr_t kFirstSubMenuToken = 10;
constexpr uintptr_t kContextMenuToken = 90;
// Where the own main menu has its Tools menu.
constexpr LONG kToolsPosition = 3;
// The host's built-in variables come first.
constexpr LONG kHostVariables = 25;

} // namespace

// A toolbar of the own answers: it counts its images and takes every button.
class OwnToolbar final : public IToolbarControl {
public:
    // The toolbar answers only for IUnknown and IToolbarControl, and returns itself without
    // counting references.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_IToolbarControl) {
            *out = static_cast<IToolbarControl*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are fixed at 1. The toolbar lives as a member of OwnHostAnswers, so its lifetime
    // is that object's.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Reserved3() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved4(LONG_PTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved5(LONG_PTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetButtonState(IAddin*, LONG, LONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved7(LONG_PTR) override { return S_OK; }
    // Hands out consecutive image numbers. If the first call adds 5 images it answers 0 and the
    // count becomes 5, and a following call for 3 answers 5 and the count becomes 8. With a null
    // firstImage the images are still counted.
    HRESULT STDMETHODCALLTYPE AddBitmap(LONG count, HBITMAP, LONG* firstImage) override
    {
        if (firstImage != nullptr)
            *firstImage = m_images;
        m_images += count;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reserved9(LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR,
                                        LONG_PTR) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reserved10(LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reserved11(LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR) override
    {
        return S_OK;
    }
    // Adding a button or control succeeds and keeps nothing. The recording is done by the
    // RecordingToolbar the host wraps around this toolbar.
    HRESULT STDMETHODCALLTYPE AddButtonControl(IAddin*, LONG, const char*, LONG, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AddButton(IAddin*, LONG, LONG, BYTE, BYTE, const char*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved14(LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reserved15(LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reserved16(LONG_PTR, LONG_PTR, LONG_PTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AddEditControl(IAddin*, LONG, const char*, LONG, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AddComboBoxControl(IAddin*, LONG, const char*, LONG, LONG, DWORD) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE AddStaticControl(IAddin*, LONG, const char*, LONG, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AddSpinControl(IAddin*, LONG, const char*, LONG, DWORD) override { return S_OK; }

private:
    // The number the next AddBitmap hands out as its first image.
    LONG m_images = 0;
};

// Records what an add-in asks of a toolbar the host handed out, and passes
// it on.
class RecordingToolbar final : public IToolbarControl {
public:
    // The real toolbar is not owned, and Release is never called on it here. The host reference
    // must outlive the wrapper; RecordingHost keeps each wrapper in m_toolbars.
    RecordingToolbar(IToolbarControl* real, RecordingHost& host) : m_real(real), m_host(host) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_IToolbarControl) {
            *out = static_cast<IToolbarControl*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // Every call other than AddBitmap and AddButton is passed to the real toolbar unrecorded, and
    // returns its answer unchanged.
    HRESULT STDMETHODCALLTYPE Reserved3() override { return m_real->Reserved3(); }
    HRESULT STDMETHODCALLTYPE Reserved4(LONG_PTR a) override { return m_real->Reserved4(a); }
    HRESULT STDMETHODCALLTYPE Reserved5(LONG_PTR a) override { return m_real->Reserved5(a); }
    HRESULT STDMETHODCALLTYPE SetButtonState(IAddin* addin, LONG command, LONG state) override
    {
        return m_real->SetButtonState(addin, command, state);
    }
    HRESULT STDMETHODCALLTYPE Reserved7(LONG_PTR a) override { return m_real->Reserved7(a); }
    HRESULT STDMETHODCALLTYPE AddBitmap(LONG count, HBITMAP bitmap, LONG* firstImage) override
    {
        // The real call runs first, so its result can be added to the record when it is not S_OK.
        // The image number written to firstImage is not recorded.
        const HRESULT result = m_real->AddBitmap(count, bitmap, firstImage);
        return m_host.Answered(result, "toolbar", "AddBitmap", ArgsOf(count, BitmapText(bitmap)));
    }
    HRESULT STDMETHODCALLTYPE Reserved9(LONG_PTR a, LONG_PTR b, LONG_PTR c, LONG_PTR d, LONG_PTR e, LONG_PTR f,
                                        LONG_PTR g, LONG_PTR h) override
    {
        return m_real->Reserved9(a, b, c, d, e, f, g, h);
    }
    HRESULT STDMETHODCALLTYPE Reserved10(LONG_PTR a, LONG_PTR b, LONG_PTR c, LONG_PTR d, LONG_PTR e, LONG_PTR f,
                                         LONG_PTR g) override
    {
        return m_real->Reserved10(a, b, c, d, e, f, g);
    }
    HRESULT STDMETHODCALLTYPE Reserved11(LONG_PTR a, LONG_PTR b, LONG_PTR c, LONG_PTR d, LONG_PTR e, LONG_PTR f,
                                         LONG_PTR g) override
    {
        return m_real->Reserved11(a, b, c, d, e, f, g);
    }
    HRESULT STDMETHODCALLTYPE AddButtonControl(IAddin* addin, LONG command, const char* text, LONG width,
                                               DWORD style) override
    {
        return m_real->AddButtonControl(addin, command, text, width, style);
    }
    HRESULT STDMETHODCALLTYPE AddButton(IAddin* addin, LONG command, LONG image, BYTE state, BYTE style,
                                        const char* text) override
    {
        // The add-in is recorded by its role name from AddinName rather than by its pointer, so
        // the text stays the same across runs.
        const HRESULT result = m_real->AddButton(addin, command, image, state, style, text);
        return m_host.Answered(result, "toolbar", "AddButton",
                               ArgsOf(m_host.AddinName(addin), command, image, state, style, text));
    }
    HRESULT STDMETHODCALLTYPE Reserved14(LONG_PTR a, LONG_PTR b, LONG_PTR c, LONG_PTR d, LONG_PTR e,
                                         LONG_PTR f) override
    {
        return m_real->Reserved14(a, b, c, d, e, f);
    }
    HRESULT STDMETHODCALLTYPE Reserved15(LONG_PTR a, LONG_PTR b, LONG_PTR c, LONG_PTR d, LONG_PTR e,
                                         LONG_PTR f) override
    {
        return m_real->Reserved15(a, b, c, d, e, f);
    }
    HRESULT STDMETHODCALLTYPE Reserved16(LONG_PTR a, LONG_PTR b, LONG_PTR c) override
    {
        return m_real->Reserved16(a, b, c);
    }
    HRESULT STDMETHODCALLTYPE AddEditControl(IAddin* addin, LONG command, const char* text, LONG width,
                                             DWORD style) override
    {
        return m_real->AddEditControl(addin, command, text, width, style);
    }
    HRESULT STDMETHODCALLTYPE AddComboBoxControl(IAddin* addin, LONG command, const char* text, LONG width,
                                                 LONG dropHeight, DWORD style) override
    {
        return m_real->AddComboBoxControl(addin, command, text, width, dropHeight, style);
    }
    HRESULT STDMETHODCALLTYPE AddStaticControl(IAddin* addin, LONG command, const char* text, LONG width,
                                               DWORD style) override
    {
        return m_real->AddStaticControl(addin, command, text, width, style);
    }
    HRESULT STDMETHODCALLTYPE AddSpinControl(IAddin* addin, LONG command, const char* text, LONG width,
                                             DWORD style) override
    {
        return m_real->AddSpinControl(addin, command, text, width, style);
    }

private:
    IToolbarControl* m_real;
    RecordingHost& m_host;
};

// What the host would answer, kept in the recording host's fields.
class OwnHostAnswers final : public IHostApplication {
public:
    // The object keeps no data of its own apart from the toolbar. Languages, pane groups,
    // variables, the add-in, the program folder and the events container are all read from and
    // written to the RecordingHost it refers to.
    explicit OwnHostAnswers(RecordingHost& state) : m_state(state) {}

    // Every interface is refused, even IUnknown. The object is reached only as RecordingHost's
    // target, never by a query.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE RegisterEventHandlerClass(IAddin*, GUID, LONG) override { return S_OK; }
    // Always the same context menu token, so MenuName gives it one name however often it is asked
    // for.
    HRESULT STDMETHODCALLTYPE GetViewContextMenu(HMENU* menu) override
    {
        *menu = MenuToken(kContextMenuToken);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetProgressControl(CProgressCtrl** control) override
    {
        *control = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RegisterFileType(const char*, const char*, LONG, GUID, LONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE FocusCommandLine() override { return S_OK; }
    // Both buffers must be large enough for the copied text. The fallback is always "EN", whatever
    // chosenLanguage holds.
    HRESULT STDMETHODCALLTYPE GetLanguage(char* chosen, char* fallback) override
    {
        std::strcpy(chosen, m_state.chosenLanguage.c_str());
        std::strcpy(fallback, "EN");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPaneGroupCount(LONG* count) override
    {
        *count = static_cast<LONG>(m_state.groups.size());
        return S_OK;
    }
    // A group outside 0 to count-1 gives E_FAIL, and the name buffer is left untouched.
    HRESULT STDMETHODCALLTYPE GetPaneGroupName(LONG group, char* name) override
    {
        if (!HasGroup(group))
            return E_FAIL;
        std::strcpy(name, m_state.groups[static_cast<size_t>(group)].name.c_str());
        return S_OK;
    }
    // Searches in order, so with duplicate names the first group wins. On E_FAIL the index is left
    // unwritten, which is why AnsweredIndex adds it only on success.
    HRESULT STDMETHODCALLTYPE FindPaneGroup(const char* name, LONG* index) override
    {
        for (size_t i = 0; i < m_state.groups.size(); ++i) {
            if (m_state.groups[i].name == name) {
                *index = static_cast<LONG>(i);
                return S_OK;
            }
        }
        return E_FAIL;
    }
    // Always appends, even when the name already exists, so a duplicate gets a new index. With two
    // groups present, the new group's index is 2. The flags are ignored.
    HRESULT STDMETHODCALLTYPE AddPaneGroup(const char* name, LONG, LONG* index) override
    {
        m_state.groups.push_back({name, {}});
        *index = static_cast<LONG>(m_state.groups.size()) - 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FindPaneItem(LONG group, const char* name, LONG* index) override
    {
        if (!HasGroup(group))
            return E_FAIL;
        const auto& pages = m_state.groups[static_cast<size_t>(group)].pages;
        for (size_t i = 0; i < pages.size(); ++i) {
            if (pages[i] == name) {
                *index = static_cast<LONG>(i);
                return S_OK;
            }
        }
        return E_FAIL;
    }
    // The page is appended to the group's list, and its index counts from 0 within that group. A
    // bad group gives E_FAIL and adds nothing.
    HRESULT STDMETHODCALLTYPE AddPaneItem(LONG group, const char* name, LONG, IAddin*, LONG, LONG* index) override
    {
        if (!HasGroup(group))
            return E_FAIL;
        auto& pages = m_state.groups[static_cast<size_t>(group)].pages;
        pages.push_back(name);
        *index = static_cast<LONG>(pages.size()) - 1;
        return S_OK;
    }
    // Answers only for CLSID_StrimoAddin, and only once the host's addin field is set. Any other
    // class id, or a missing add-in, gives E_FAIL with a null out.
    HRESULT STDMETHODCALLTYPE GetAddin(CLSID classId, IAddin** out) override
    {
        if (classId != CLSID_StrimoAddin || m_state.addin == nullptr) {
            *out = nullptr;
            return E_FAIL;
        }
        *out = m_state.addin;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetProgramFolder(char* folder) override
    {
        std::strcpy(folder, m_state.programFolder.c_str());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetCommandPresets(IAddin*, LONG, LONG, VARIANT*, VARIANT*, uint32_t*) override
    {
        return S_OK;
    }
    // Looks the name up by its position in variables, counting from 0, and returns the first
    // match.
    HRESULT STDMETHODCALLTYPE FindVariable(const char* name, LONG* index) override
    {
        for (size_t i = 0; i < m_state.variables.size(); ++i) {
            if (m_state.variables[i] == name) {
                *index = static_cast<LONG>(i);
                return S_OK;
            }
        }
        return E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE GetVariableName(LONG index, const char** name) override
    {
        if (index < 0 || static_cast<size_t>(index) >= m_state.variables.size())
            return E_FAIL;
        *name = m_state.variables[static_cast<size_t>(index)].c_str();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetVariableCount(LONG* count) override
    {
        *count = static_cast<LONG>(m_state.variables.size());
        return S_OK;
    }
    // Registered variables are numbered after the host's built-in ones, so the first registered
    // name gets 25 and the next 26. The VARIANT's value is not kept.
    HRESULT STDMETHODCALLTYPE RegisterVariable(const char* name, VARIANT, LONG* index) override
    {
        *index = kHostVariables + static_cast<LONG>(m_state.variables.size());
        m_state.variables.push_back(name);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reserved22(LONG_PTR, LONG_PTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved23(LONG_PTR, LONG_PTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved24(LONG_PTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved25(LONG_PTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved26(LONG_PTR, LONG_PTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved27() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved28(LONG_PTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved29(LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetCommandTexts(IAddin*, LONG, const char*, const char*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetCommandStatusTexts(IAddin*, LONG, const char*, const char*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AddAccelerator(IAddin*, LONG, BYTE, WORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE InsertMenuItem(HMENU, LONG, IAddin*, LONG, LONG, const char*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AddMenuItem(HMENU, IAddin*, LONG, LONG, const char*, HBITMAP) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AddMenuSeparator(HMENU, IAddin*, LONG, LONG, const char*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved36(LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR) override
    {
        return S_OK;
    }
    // Every menu reports no items, whatever handle is passed.
    HRESULT STDMETHODCALLTYPE GetMenuItemCount(HMENU, LONG* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE InsertPopupMenu(HMENU, LONG, const char*) override { return S_OK; }
    // Answers position 3 for any menu and any text.
    HRESULT STDMETHODCALLTYPE FindMenuPosition(HMENU, const char*, LONG* position) override
    {
        *position = kToolsPosition;
        return S_OK;
    }
    // The token follows from the position. Position 3 gives 10 + 3 = 13, so the handle is 0x1000 +
    // 13.
    HRESULT STDMETHODCALLTYPE GetSubMenu(HMENU, LONG position, HMENU* subMenu) override
    {
        *subMenu = MenuToken(kFirstSubMenuToken + static_cast<uintptr_t>(position));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMainMenu(HMENU* menu) override
    {
        *menu = MenuToken(kMainMenuToken);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDefaultMenu(HMENU* menu) override
    {
        *menu = MenuToken(kDefaultMenuToken);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetAddinConnectionPoint(IAddin*, IConnectionPoint**) override { return E_NOTIMPL; }
    // Needs events to have been created, which only the default RecordingHost constructor does.
    // The point found is the IID_IDispatch one added there.
    HRESULT STDMETHODCALLTYPE GetEventConnectionPoint(IConnectionPoint** point) override
    {
        return m_state.events->FindConnectionPoint(IID_IDispatch, point);
    }
    // There is never an active document, so code that asks for one must cope with E_FAIL and a
    // null pointer.
    HRESULT STDMETHODCALLTYPE GetActiveDocument(IHostDocument** document) override
    {
        *document = nullptr;
        return E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE GetAddinClassFactory(CLSID, IClassFactory** factory) override
    {
        *factory = nullptr;
        return E_FAIL;
    }
    // Every name gets the same m_toolbar, so image numbers keep counting across toolbars.
    // RecordingHost wraps each answer in a new recorder.
    HRESULT STDMETHODCALLTYPE AddToolbar(const char*, IToolbarControl** toolbar) override
    {
        *toolbar = &m_toolbar;
        return S_OK;
    }
    // Lookups fail even after AddToolbar, since no toolbar names are kept.
    HRESULT STDMETHODCALLTYPE FindToolbar(const char*, IToolbarControl** toolbar) override
    {
        *toolbar = nullptr;
        return E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE GetToolbar(LONG, IToolbarControl** toolbar) override
    {
        *toolbar = nullptr;
        return E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE GetToolbarCount(LONG* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RegisterCommandClass(IAddin*, LONG, GUID) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetToolbarCommandControl(IAddin*, LONG, IUnknown**) override { return E_NOTIMPL; }

private:
    // A group index is valid when it lies from 0 up to one below the number of groups.
    bool HasGroup(LONG group) const { return group >= 0 && static_cast<size_t>(group) < m_state.groups.size(); }

    RecordingHost& m_state;
    OwnToolbar m_toolbar;
};

// In this form m_target points at the own answers.
RecordingHost::RecordingHost() : m_own(std::make_unique<OwnHostAnswers>(*this)), m_target(m_own.get())
{
    // The events container gets the IID_IDispatch connection point under kMainEventGroup, which
    // the own GetEventConnectionPoint looks up.
    events = ComPtr<CConnectionPointContainer>::Share(new CConnectionPointContainer());
    events->AddConnectionPoint(IID_IDispatch, kMainEventGroup);
}

// Over a real host, m_own stays empty and events is never set, so every call goes to the real
// host.
RecordingHost::RecordingHost(IHostApplication* real) : m_target(real) {}

RecordingHost::~RecordingHost() = default;

// Names the add-in passed to a call: "addin" when it is the pointer held in addin, "other" for any
// other pointer, and "null" for none.
std::string RecordingHost::AddinName(IAddin* candidate) const
{
    if (candidate == nullptr)
        return "null";
    return candidate == addin ? "addin" : "other";
}

// Numbers menus in the order they are first seen, so the record never shows handle values. If
// GetMainMenu answers A, A becomes "menu1"; a later GetSubMenu(A, 3) records "menu1" and its
// answer becomes "menu2". A null menu is never numbered.
std::string RecordingHost::MenuName(HMENU menu)
{
    if (menu == nullptr)
        return "null";
    for (size_t i = 0; i < m_menus.size(); ++i)
        if (m_menus[i] == menu)
            return "menu" + std::to_string(i + 1);
    m_menus.push_back(menu);
    return "menu" + std::to_string(m_menus.size());
}

// The result text is appended only for codes other than S_OK. The result itself is returned
// unchanged, so each wrapper passes the target's answer straight back to the add-in.
HRESULT RecordingHost::Answered(HRESULT result, const char* role, std::string method, std::vector<std::string> args)
{
    if (result != S_OK)
        args.push_back(ResultText(result));
    recorder.RecordCall(role, std::move(method), std::move(args));
    return result;
}

// The index is added as "= n" only on success and for a non-null pointer, because failed calls may
// leave it unwritten. A successful FindPaneGroup("x") that answers 2 records "x" and then "= 2".
HRESULT RecordingHost::AnsweredIndex(HRESULT result, std::string method, std::vector<std::string> args,
                                     const LONG* index)
{
    if (SUCCEEDED(result) && index != nullptr)
        args.push_back("= " + std::to_string(*index));
    return Answered(result, "host", std::move(method), std::move(args));
}

// Works like AnsweredIndex, but the menu is named through MenuName, so an answered menu seen for
// the first time gets the next number here.
HRESULT RecordingHost::AnsweredMenu(HRESULT result, std::string method, std::vector<std::string> args,
                                    const HMENU* menu)
{
    if (SUCCEEDED(result) && menu != nullptr)
        args.push_back("= " + MenuName(*menu));
    return Answered(result, "host", std::move(method), std::move(args));
}

// The recorder answers for itself, not for the target, so the add-in never gets hold of the
// unrecorded target.
HRESULT RecordingHost::QueryInterface(REFIID iid, void** out)
{
    if (iid == IID_IUnknown || iid == IID_IHostApplication) {
        *out = static_cast<IHostApplication*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// Only some calls are recorded. The others, such as FocusCommandLine, GetLanguage, the pane and
// variable lookups, GetAddin and GetDefaultMenu, go straight to m_target without leaving a trace.
HRESULT RecordingHost::RegisterEventHandlerClass(IAddin* a, GUID classId, LONG eventMask)
{
    return Answered(m_target->RegisterEventHandlerClass(a, classId, eventMask), "host", "RegisterEventHandlerClass",
                    ArgsOf(AddinName(a), ClassText(classId), eventMask));
}

HRESULT RecordingHost::GetViewContextMenu(HMENU* menu)
{
    return AnsweredMenu(m_target->GetViewContextMenu(menu), "GetViewContextMenu", {}, menu);
}

HRESULT RecordingHost::GetProgressControl(CProgressCtrl** control)
{
    return Answered(m_target->GetProgressControl(control), "host", "GetProgressControl", {});
}

HRESULT RecordingHost::RegisterFileType(const char* description, const char* extension, LONG flags, GUID classId,
                                        LONG value)
{
    // Only the extension is recorded. The description, flags, class id and value are passed on but
    // not written.
    return Answered(m_target->RegisterFileType(description, extension, flags, classId, value), "host",
                    "RegisterFileType", ArgsOf(extension));
}

// Passed on without being recorded.
HRESULT RecordingHost::FocusCommandLine() { return m_target->FocusCommandLine(); }

HRESULT RecordingHost::GetLanguage(char* chosen, char* fallback) { return m_target->GetLanguage(chosen, fallback); }

HRESULT RecordingHost::GetPaneGroupCount(LONG* count) { return m_target->GetPaneGroupCount(count); }

HRESULT RecordingHost::GetPaneGroupName(LONG group, char* name) { return m_target->GetPaneGroupName(group, name); }

HRESULT RecordingHost::FindPaneGroup(const char* name, LONG* index)
{
    return AnsweredIndex(m_target->FindPaneGroup(name, index), "FindPaneGroup", ArgsOf(name), index);
}

HRESULT RecordingHost::AddPaneGroup(const char* name, LONG flags, LONG* index)
{
    return AnsweredIndex(m_target->AddPaneGroup(name, flags, index), "AddPaneGroup", ArgsOf(name, flags), index);
}

HRESULT RecordingHost::FindPaneItem(LONG group, const char* name, LONG* index)
{
    return AnsweredIndex(m_target->FindPaneItem(group, name, index), "FindPaneItem", ArgsOf(group, name), index);
}

HRESULT RecordingHost::AddPaneItem(LONG group, const char* name, LONG flags, IAddin* a, LONG commandId, LONG* index)
{
    return AnsweredIndex(m_target->AddPaneItem(group, name, flags, a, commandId, index), "AddPaneItem",
                         ArgsOf(group, name, flags, AddinName(a), commandId), index);
}

HRESULT RecordingHost::GetAddin(CLSID classId, IAddin** out) { return m_target->GetAddin(classId, out); }

HRESULT RecordingHost::GetProgramFolder(char* folder)
{
    return Answered(m_target->GetProgramFolder(folder), "host", "GetProgramFolder", {});
}

HRESULT RecordingHost::SetCommandPresets(IAddin* a, LONG commandId, LONG count, VARIANT* variables, VARIANT* values,
                                         uint32_t* flags)
{
    return Answered(m_target->SetCommandPresets(a, commandId, count, variables, values, flags), "host",
                    "SetCommandPresets", ArgsOf(AddinName(a), commandId));
}

HRESULT RecordingHost::FindVariable(const char* name, LONG* index) { return m_target->FindVariable(name, index); }

HRESULT RecordingHost::GetVariableName(LONG index, const char** name)
{
    return m_target->GetVariableName(index, name);
}

HRESULT RecordingHost::GetVariableCount(LONG* count) { return m_target->GetVariableCount(count); }

HRESULT RecordingHost::RegisterVariable(const char* name, VARIANT value, LONG* index)
{
    // The value's type and its byte: the add-in's variables are switches.
    return AnsweredIndex(m_target->RegisterVariable(name, value, index), "RegisterVariable",
                         ArgsOf(name, value.vt, value.bVal), index);
}

// The reserved calls are passed on unrecorded, with their arguments unchanged.
HRESULT RecordingHost::Reserved22(LONG_PTR a, LONG_PTR b) { return m_target->Reserved22(a, b); }
HRESULT RecordingHost::Reserved23(LONG_PTR a, LONG_PTR b) { return m_target->Reserved23(a, b); }
HRESULT RecordingHost::Reserved24(LONG_PTR a) { return m_target->Reserved24(a); }
HRESULT RecordingHost::Reserved25(LONG_PTR a) { return m_target->Reserved25(a); }
HRESULT RecordingHost::Reserved26(LONG_PTR a, LONG_PTR b) { return m_target->Reserved26(a, b); }
HRESULT RecordingHost::Reserved27() { return m_target->Reserved27(); }
HRESULT RecordingHost::Reserved28(LONG_PTR a) { return m_target->Reserved28(a); }
HRESULT RecordingHost::Reserved29(LONG_PTR a, LONG_PTR b, LONG_PTR c, LONG_PTR d)
{
    return m_target->Reserved29(a, b, c, d);
}

HRESULT RecordingHost::SetCommandTexts(IAddin* a, LONG commandId, const char* commandName, const char* shortName)
{
    return Answered(m_target->SetCommandTexts(a, commandId, commandName, shortName), "host", "SetCommandTexts",
                    ArgsOf(AddinName(a), commandId, commandName, shortName));
}

HRESULT RecordingHost::SetCommandStatusTexts(IAddin* a, LONG commandId, const char* statusText, const char* toolTip)
{
    return Answered(m_target->SetCommandStatusTexts(a, commandId, statusText, toolTip), "host",
                    "SetCommandStatusTexts", ArgsOf(AddinName(a), commandId, statusText, toolTip));
}

HRESULT RecordingHost::AddAccelerator(IAddin* a, LONG commandId, BYTE virtFlags, WORD key)
{
    // Only the add-in and the command are recorded; the key and its flags are passed on but not
    // written.
    return Answered(m_target->AddAccelerator(a, commandId, virtFlags, key), "host", "AddAccelerator",
                    ArgsOf(AddinName(a), commandId));
}

HRESULT RecordingHost::InsertMenuItem(HMENU menu, LONG position, IAddin* a, LONG commandId, LONG flags,
                                      const char* text)
{
    // The arguments are built into a local before the host call. C++ leaves the order of argument
    // evaluation unspecified, and this fixes the point at which MenuName numbers the menu.
    std::vector<std::string> args = ArgsOf(MenuName(menu), position, AddinName(a), commandId, flags, text);
    return Answered(m_target->InsertMenuItem(menu, position, a, commandId, flags, text), "host", "InsertMenuItem",
                    std::move(args));
}

HRESULT RecordingHost::AddMenuItem(HMENU menu, IAddin* a, LONG commandId, LONG flags, const char* text,
                                   HBITMAP bitmap)
{
    std::vector<std::string> args = ArgsOf(MenuName(menu), AddinName(a), commandId, flags, text, BitmapText(bitmap));
    return Answered(m_target->AddMenuItem(menu, a, commandId, flags, text, bitmap), "host", "AddMenuItem",
                    std::move(args));
}

HRESULT RecordingHost::AddMenuSeparator(HMENU menu, IAddin* a, LONG commandId, LONG flags, const char* text)
{
    std::vector<std::string> args = ArgsOf(MenuName(menu), AddinName(a), commandId, flags, text);
    return Answered(m_target->AddMenuSeparator(menu, a, commandId, flags, text), "host", "AddMenuSeparator",
                    std::move(args));
}

HRESULT RecordingHost::Reserved36(LONG_PTR a, LONG_PTR b, LONG_PTR c, LONG_PTR d, LONG_PTR e, LONG_PTR f)
{
    return m_target->Reserved36(a, b, c, d, e, f);
}

HRESULT RecordingHost::GetMenuItemCount(HMENU menu, LONG* count) { return m_target->GetMenuItemCount(menu, count); }

HRESULT RecordingHost::InsertPopupMenu(HMENU parent, LONG position, const char* text)
{
    std::vector<std::string> args = ArgsOf(MenuName(parent), position, text);
    return Answered(m_target->InsertPopupMenu(parent, position, text), "host", "InsertPopupMenu", std::move(args));
}

HRESULT RecordingHost::FindMenuPosition(HMENU menu, const char* text, LONG* position)
{
    std::vector<std::string> args = ArgsOf(MenuName(menu), text);
    // Under the own answers the record ends with "= 3", since every menu reports its Tools
    // position there.
    return AnsweredIndex(m_target->FindMenuPosition(menu, text, position), "FindMenuPosition", std::move(args),
                         position);
}

HRESULT RecordingHost::GetSubMenu(HMENU menu, LONG position, HMENU* subMenu)
{
    // The menu asked about is named before the one the host answers.
    std::vector<std::string> args = ArgsOf(MenuName(menu), position);
    // Under the own answers, GetSubMenu on menu1 at position 3 records "menu1", "3", "= menu2"
    // when the sub menu is new.
    return AnsweredMenu(m_target->GetSubMenu(menu, position, subMenu), "GetSubMenu", std::move(args), subMenu);
}

HRESULT RecordingHost::GetMainMenu(HMENU* menu)
{
    return AnsweredMenu(m_target->GetMainMenu(menu), "GetMainMenu", {}, menu);
}

// Not recorded, so the default menu gets no number until it is passed to a recorded call.
HRESULT RecordingHost::GetDefaultMenu(HMENU* menu) { return m_target->GetDefaultMenu(menu); }

HRESULT RecordingHost::GetAddinConnectionPoint(IAddin* a, IConnectionPoint** point)
{
    return Answered(m_target->GetAddinConnectionPoint(a, point), "host", "GetAddinConnectionPoint",
                    ArgsOf(AddinName(a)));
}

HRESULT RecordingHost::GetEventConnectionPoint(IConnectionPoint** point)
{
    return Answered(m_target->GetEventConnectionPoint(point), "host", "GetEventConnectionPoint", {});
}

HRESULT RecordingHost::GetActiveDocument(IHostDocument** document) { return m_target->GetActiveDocument(document); }

HRESULT RecordingHost::GetAddinClassFactory(CLSID classId, IClassFactory** factory)
{
    return m_target->GetAddinClassFactory(classId, factory);
}

HRESULT RecordingHost::AddToolbar(const char* name, IToolbarControl** toolbar)
{
    // Answered's return value is not needed here, because the result is kept to be returned after
    // the toolbar is wrapped.
    const HRESULT result = m_target->AddToolbar(name, toolbar);
    Answered(result, "host", "AddToolbar", ArgsOf(name));
    // The add-in gets a recorder over the toolbar, so its buttons are
    // recorded in their place among the other calls.
    if (SUCCEEDED(result) && toolbar != nullptr && *toolbar != nullptr) {
        // Each successful AddToolbar makes a new wrapper, even for a toolbar already wrapped. The
        // wrappers live in m_toolbars, so the pointer handed to the add-in stays valid as long as
        // the host does.
        m_toolbars.push_back(std::make_unique<RecordingToolbar>(*toolbar, *this));
        *toolbar = m_toolbars.back().get();
    }
    return result;
}

HRESULT RecordingHost::FindToolbar(const char* name, IToolbarControl** toolbar)
{
    // The found toolbar is not wrapped, so calls made on it are not recorded.
    return Answered(m_target->FindToolbar(name, toolbar), "host", "FindToolbar", ArgsOf(name));
}

// Not recorded, and the toolbar handed back is not wrapped either.
HRESULT RecordingHost::GetToolbar(LONG index, IToolbarControl** toolbar) { return m_target->GetToolbar(index, toolbar); }

HRESULT RecordingHost::GetToolbarCount(LONG* count) { return m_target->GetToolbarCount(count); }

HRESULT RecordingHost::RegisterCommandClass(IAddin* a, LONG commandId, GUID classId)
{
    return Answered(m_target->RegisterCommandClass(a, commandId, classId), "host", "RegisterCommandClass",
                    ArgsOf(AddinName(a), commandId, ClassText(classId)));
}

HRESULT RecordingHost::GetToolbarCommandControl(IAddin* a, LONG commandId, IUnknown** control)
{
    return m_target->GetToolbarCommandControl(a, commandId, control);
}
