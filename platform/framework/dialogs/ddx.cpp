// Dialog data exchange and validation over the controls' messages.
#include "platform/framework/dialogs/ddx.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

#include "platform/controls/controls.h"
#include "platform/framework/docview/app.h"
#include "platform/framework/windows/ids.h"
#include "platform/framework/windows/wnd.h"
#include "platform/user/commdlg.h"

// Moves values between a dialog's controls and its members in both directions, driven by one
// CDataExchange that holds the direction and the last control prepared. Each DDX_ function first
// prepares its control, so a later refusal, from it or from a DDV_ check called right after it,
// can put the focus back on that control. Saving parses the control's text, and a refused value
// shows a message and calls Fail, which throws CUserException. Loading formats the member into the
// control's text or sends it a message.
IMPLEMENT_DYNAMIC(CUserException, CException)

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog)
{
}

// A missing control throws at once, so callers never get a null handle; clearing the edit flag
// keeps Fail from sending EM_SETSEL to a control that is not an edit.
HWND CDataExchange::PrepareCtrl(int id)
{
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (control == nullptr) {
        throw CUserException();
    }
    m_idLastControl = control;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    // PrepareCtrl clears the flag, so it must be set after this call.
    HWND control = PrepareCtrl(id);
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail()
{
    // Loading has no typed value to point the person at, so it only throws.
    if (!m_bSaveAndValidate) {
        throw CUserException();
    }
    // Null when nothing was prepared yet, for example a DDV check made before any DDX call.
    if (m_idLastControl != nullptr) {
        ::SetFocus(m_idLastControl);
        // Selecting the whole text (0 to -1) lets the person type over the refused value at once.
        if (m_bEditLastControl) {
            ::SendMessageA(m_idLastControl, EM_SETSEL, 0, -1);
        }
    }
    throw CUserException();
}

namespace {

CString TextOf(HWND control)
{
    const int length = ::GetWindowTextLengthA(control);
    // One extra byte holds the terminator GetWindowTextA writes; the resize below drops it, so
    // "12" gives a buffer of 3 and a result of length 2.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ::GetWindowTextA(control, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

// Runs `work` with the calling thread in the "C" numeric locale.
template <class Work>
auto InCLocale(Work work)
{
    // Only the numeric category is replaced; if newlocale fails, the work runs under the thread's
    // current locale and nothing is restored.
    locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    locale_t previous = c != static_cast<locale_t>(0) ? uselocale(c) : static_cast<locale_t>(0);
    auto result = work();
    if (c != static_cast<locale_t>(0)) {
        // The previous locale is restored before freeing, since freeing the locale still in use by
        // the thread is undefined.
        uselocale(previous);
        freelocale(c);
    }
    return result;
}

// A whole decimal integer with blanks around it; nothing else.
bool ParseInteger(const CString& text, long long& value)
{
    const char* begin = text.GetString();
    char* end = nullptr;
    // strtoll sets errno only on error, so it is cleared first to tell overflow apart.
    errno = 0;
    // strtoll skips leading whitespace itself; only trailing blanks and tabs are skipped below. "
    // 42 " is accepted, while "42x", "4 2" and "" are refused.
    value = strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE) {
        return false;
    }
    while (*end == ' ' || *end == '\t') {
        ++end;
    }
    return *end == '\0';
}

bool ParseReal(const CString& text, double& value)
{
    return InCLocale([&]() {
        const char* begin = text.GetString();
        char* end = nullptr;
        errno = 0;
        value = strtod(begin, &end);
        // strtod accepts "inf" and "nan", which the isfinite test refuses.
        if (end == begin || errno == ERANGE || !std::isfinite(value)) {
            return false;
        }
        while (*end == ' ' || *end == '\t') {
            ++end;
        }
        return *end == '\0';
    });
}

template <class Integer>
void ExchangeInteger(CDataExchange* dx, int id, Integer& value, long long minimum, long long maximum, UINT prompt)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        long long parsed = 0;
        // The limits are checked on the long long before the cast, so the cast never truncates:
        // for a BYTE, "300" is refused, and for a UINT, "-1" parses to -1 and is refused.
        if (!ParseInteger(TextOf(control), parsed) || parsed < minimum || parsed > maximum) {
            AfxMessageBox(prompt, MB_ICONEXCLAMATION);
            dx->Fail();
        }
        // Reached only for an accepted value, because Fail never returns.
        value = static_cast<Integer>(parsed);
    } else {
        char text[32];
        snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
        ::SetWindowTextA(control, text);
    }
}

// `digits` is the %g precision: 15 for double and 6 for float, so 1.0/3 is shown as
// 0.333333333333333 or 0.333333.
void ExchangeReal(CDataExchange* dx, int id, double& value, int digits)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        double parsed = 0.0;
        if (!ParseReal(TextOf(control), parsed)) {
            AfxMessageBox(AFX_IDP_PARSE_REAL, MB_ICONEXCLAMATION);
            dx->Fail();
        }
        value = parsed;
    } else {
        char text[64];
        // Written under the C locale so the text matches what ParseReal reads back.
        InCLocale([&]() { return snprintf(text, sizeof text, "%.*g", digits, value); });
        ::SetWindowTextA(control, text);
    }
}

// "Please enter ... between %1 and %2." with the limits, then Fail.
void FailRange(CDataExchange* dx, UINT prompt, const CString& minimum, const CString& maximum)
{
    CString message;
    AfxFormatString2(message, prompt, minimum, maximum);
    // The prompt id is also passed as the message box's help id.
    AfxMessageBox(message, MB_ICONEXCLAMATION, prompt);
    dx->Fail();
}

CString FormatInteger(long long value)
{
    CString text;
    text.Format("%lld", value);
    return text;
}

// Not run under InCLocale, so limits in messages follow the thread's current numeric locale.
CString FormatReal(double value, int digits)
{
    CString text;
    text.Format("%.*g", digits, value);
    return text;
}

} // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = TextOf(control);
    } else {
        ::SetWindowTextA(control, value);
    }
}

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    ExchangeInteger(dx, id, value, INT32_MIN, INT32_MAX, AFX_IDP_PARSE_INT);
}

void DDX_Text(CDataExchange* dx, int id, UINT& value)
{
    ExchangeInteger(dx, id, value, 0, UINT32_MAX, AFX_IDP_PARSE_UINT);
}

void DDX_Text(CDataExchange* dx, int id, short& value)
{
    ExchangeInteger(dx, id, value, INT16_MIN, INT16_MAX, AFX_IDP_PARSE_INT);
}

void DDX_Text(CDataExchange* dx, int id, BYTE& value) { ExchangeInteger(dx, id, value, 0, 255, AFX_IDP_PARSE_BYTE); }

void DDX_Text(CDataExchange* dx, int id, double& value) { ExchangeReal(dx, id, value, 15); }

void DDX_Text(CDataExchange* dx, int id, float& value)
{
    // The float is widened and exchanged as a double; when loading, the float itself is left
    // unchanged.
    double wide = value;
    ExchangeReal(dx, id, wide, 6);
    if (dx->m_bSaveAndValidate) {
        // Magnitudes above about the largest float are refused before narrowing, so "1e39" fails
        // while "3e38" is accepted.
        if (std::fabs(wide) > 3.4e38) {
            AfxMessageBox(AFX_IDP_PARSE_REAL, MB_ICONEXCLAMATION);
            dx->Fail();
        }
        value = static_cast<float>(wide);
    }
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
    } else {
        // An out-of-range member is also reset to 0.
        if (value < 0 || value > 2) {
            value = 0;  // not a check state: shown unchecked
        }
        ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

void DDX_Radio(CDataExchange* dx, int id, int& value)
{
    HWND first = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        // Stays -1 when no button of the group is checked; if several are checked, the last one
        // wins.
        value = -1;
    }
    // The group runs from `first` up to the next control with WS_GROUP.
    int index = 0;
    // The index counts every sibling in the walk, not only radio buttons, so in the order radio,
    // static, radio the second radio has index 2.
    for (HWND control = first; control != nullptr; control = ::GetWindow(control, GW_HWNDNEXT), ++index) {
        if (control != first && (GetWindowLongPtrA(control, GWL_STYLE) & WS_GROUP) != 0) {
            break;
        }
        const auto type = static_cast<DWORD>(GetWindowLongPtrA(control, GWL_STYLE)) & BS_TYPEMASK;
        // Other controls in the group are skipped but still counted by the index.
        if (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON) {
            continue;
        }
        if (dx->m_bSaveAndValidate) {
            if (::SendMessageA(control, BM_GETCHECK, 0, 0) != 0) {
                value = index;
            }
        } else {
            ::SendMessageA(control, BM_SETCHECK, index == value ? 1 : 0, 0);
        }
    }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected.
        index = static_cast<int>(::SendMessageA(control, CB_GETCURSEL, 0, 0));
    } else {
        ::SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

void DDX_CBString(CDataExchange* dx, int id, CString& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        // Saving reads the control's text, which need not be one of the list's items.
        value = TextOf(control);
    } else if (::SendMessageA(control, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR) {
        ::SetWindowTextA(control, value);
    }
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        index = static_cast<int>(::SendMessageA(control, LB_GETCURSEL, 0, 0));
    } else {
        ::SendMessageA(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    // The control is subclassed only while its object has no window, so repeated exchanges in
    // either direction subclass it once.
    if (control.m_hWnd == nullptr) {
        HWND item = dx->PrepareCtrl(id);
        control.SubclassWindow(item);
    }
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum)
{
    // Checks only on saving, and focuses the last prepared control, so it belongs right after the
    // DDX call of the same control.
    if (dx->m_bSaveAndValidate && (value < minimum || value > maximum)) {
        FailRange(dx, AFX_IDP_PARSE_INT_RANGE, FormatInteger(minimum), FormatInteger(maximum));
    }
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minimum, UINT maximum)
{
    if (dx->m_bSaveAndValidate && (value < minimum || value > maximum)) {
        // The UINT limits widen to long long, so large limits print without a sign.
        FailRange(dx, AFX_IDP_PARSE_INT_RANGE, FormatInteger(minimum), FormatInteger(maximum));
    }
}

void DDV_MinMaxShort(CDataExchange* dx, short value, short minimum, short maximum)
{
    // short values widen to int exactly, so the int check gives the same result.
    DDV_MinMaxInt(dx, value, minimum, maximum);
}

void DDV_MinMaxByte(CDataExchange* dx, BYTE value, BYTE minimum, BYTE maximum)
{
    DDV_MinMaxInt(dx, value, minimum, maximum);
}

void DDV_MinMaxDouble(CDataExchange* dx, double value, double minimum, double maximum)
{
    if (dx->m_bSaveAndValidate && (value < minimum || value > maximum)) {
        FailRange(dx, AFX_IDP_PARSE_REAL_RANGE, FormatReal(minimum, 15), FormatReal(maximum, 15));
    }
}

void DDV_MinMaxFloat(CDataExchange* dx, float value, float minimum, float maximum)
{
    if (dx->m_bSaveAndValidate && (value < minimum || value > maximum)) {
        FailRange(dx, AFX_IDP_PARSE_REAL_RANGE, FormatReal(minimum, 6), FormatReal(maximum, 6));
    }
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int count)
{
    if (!dx->m_bSaveAndValidate) {
        // The limit goes to the last prepared control only if it is an edit, so this must follow
        // that control's DDX_Text.
        if (dx->m_idLastControl != nullptr && dx->m_bEditLastControl) {
            ::SendMessageA(dx->m_idLastControl, EM_LIMITTEXT, static_cast<WPARAM>(count), 0);
        }
        return;
    }
    if (value.GetLength() > count) {
        CString message;
        AfxFormatString1(message, AFX_IDP_PARSE_STRING_SIZE, FormatInteger(count));
        AfxMessageBox(message, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
        dx->Fail();
    }
}
