// The framework's objects for the standard controls: creation by class
// name and the members that do more than forward one message.
#include "platform/framework/dialogs/ctrls.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Registers each standard control class with the framework's runtime type information. Each class
// gets a Create that makes the window from the control's ANSI class name through CWnd::Create. The
// remaining bodies are the members that need more than one forwarded message: they read text into
// sized buffers, split or pack paired values, fill a record's size before a query and turn
// returned handles into CWnd objects. They work on the window in m_hWnd, so it must already exist.
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

BOOL CButton::Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_BUTTONA, caption, style, rect, parent, id);
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_EDITA, nullptr, style, rect, parent, id);
}

void CEdit::GetSel(int& start, int& end) const
{
    // Two 32-bit slots receive the start and end, so positions past 65535 survive, unlike in the
    // packed DWORD GetSel.
    DWORD first = 0;
    DWORD last = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
    start = static_cast<int>(first);
    end = static_cast<int>(last);
}

void CEdit::SetSel(int start, int end, BOOL noScroll)
{
    // An end of -1 selects to the end of the text; a start of -1 removes the selection.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    // EM_SETSEL does not scroll, so the caret is brought into view separately unless `noScroll`
    // asks otherwise.
    if (!noScroll) {
        SendMessage(EM_SCROLLCARET);
    }
}

int CEdit::GetLine(int line, LPSTR buffer, int maxLength) const
{
    // A missing buffer or a non-positive size copies nothing and answers 0.
    if (buffer == nullptr || maxLength <= 0) {
        return 0;
    }
    // The control reads the room it has from the buffer's first word, so a
    // buffer shorter than a word gets its copy through a larger one.
    const WORD room = static_cast<WORD>(std::min(maxLength, 0xFFFF));
    // For example, maxLength 1 gives room 1 and a 2-byte scratch, so the size word still fits;
    // maxLength 70000 is capped to 65535, the most a word holds.
    std::vector<char> scratch(std::max<size_t>(room, sizeof(WORD)));
    // The size goes in first, and the control overwrites it with the line's text.
    std::memcpy(scratch.data(), &room, sizeof(room));
    const int copied = static_cast<int>(
        SendMessage(EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(scratch.data())));
    // The copy is clamped to between zero and `maxLength`, so the caller's buffer never takes more
    // than it asked for; the unclamped count is what the member answers.
    std::memcpy(buffer, scratch.data(), static_cast<size_t>(std::clamp(copied, 0, maxLength)));
    return copied;
}

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_STATICA, text, style, rect, parent, id);
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_LISTBOXA, nullptr, style, rect, parent, id);
}

void CListBox::GetText(int index, CString& text) const
{
    // LB_ERR, which is negative, for a bad index yields an empty string.
    const int length = GetTextLen(index);
    if (length < 0) {
        text.Empty();
        return;
    }
    // The buffer is at least a pointer's size, because a list box whose items are not strings
    // writes item data of that size. For example, length 2 on a 64-bit build gives an 8-byte
    // buffer, which ReleaseBuffer then cuts back to 2.
    char* buffer = text.GetBufferSetLength(std::max<int>(length, static_cast<int>(sizeof(ULONG_PTR))));
    GetText(index, buffer);
    text.ReleaseBuffer(length);
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_COMBOBOXA, nullptr, style, rect, parent, id);
}

void CComboBox::GetLBText(int index, CString& text) const
{
    // Same sizing as CListBox::GetText, and for the same reason with item data.
    const int length = GetLBTextLen(index);
    if (length < 0) {
        text.Empty();
        return;
    }
    char* buffer = text.GetBufferSetLength(std::max<int>(length, static_cast<int>(sizeof(ULONG_PTR))));
    GetLBText(index, buffer);
    text.ReleaseBuffer(length);
}

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_SCROLLBARA, nullptr, style, rect, parent, id);
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO info, BOOL redraw)
{
    if (info == nullptr) {
        return FALSE;
    }
    // The API reads cbSize to know the record's layout, so the member sets it for the caller.
    info->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO info, UINT mask) const
{
    if (info == nullptr) {
        return FALSE;
    }
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, info);
}

int CScrollBar::GetScrollLimit() const
{
    // Only the range and page are asked for; the position plays no part in the limit.
    SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(m_hWnd, SB_CTL, &info)) {
        return 0;
    }
    // For example, range 0..100 with page 10 gives 100 - 9 = 91, the highest position at which a
    // full page fits. Page 0 gives 100, and a page wider than the range falls back to nMin.
    return std::max(info.nMin, info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0));
}

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(TRACKBAR_CLASSA, nullptr, style, rect, parent, id);
}

void CSliderCtrl::GetRange(int& minPos, int& maxPos) const
{
    minPos = GetRangeMin();
    maxPos = GetRangeMax();
}

void CSliderCtrl::SetRange(int minPos, int maxPos, BOOL redraw)
{
    // The minimum goes without a redraw and the maximum carries `redraw`, so the control repaints
    // at most once, after both ends are set.
    SendMessage(TBM_SETRANGEMIN, FALSE, minPos);
    SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(redraw), maxPos);
}

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(UPDOWN_CLASSA, nullptr, style, rect, parent, id);
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy)
{
    HWND previous = reinterpret_cast<HWND>(
        SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy != nullptr ? buddy->m_hWnd : nullptr)));
    // Null when there was no previous buddy; otherwise the handle goes through CWnd::FromHandle.
    return previous != nullptr ? CWnd::FromHandle(previous) : nullptr;
}

CWnd* CSpinButtonCtrl::GetBuddy() const
{
    HWND buddy = reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY));
    return buddy != nullptr ? CWnd::FromHandle(buddy) : nullptr;
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const
{
    // The control writes each end through its own pointer, so both arguments receive a value.
    SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(PROGRESS_CLASSA, nullptr, style, rect, parent, id);
}

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    PBRANGE range{};
    // TRUE only picks which end the message answers; both ends come from the record, so that
    // answer goes unused.
    SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    lower = range.iLow;
    upper = range.iHigh;
}
