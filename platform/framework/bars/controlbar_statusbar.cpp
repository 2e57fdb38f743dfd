// The status bar: a status control placed by its bar, its panes from a
// list of indicator ids, their widths, styles and texts, and the texts and
// states of idle command-UI updates.
#include <algorithm>

#include "platform/framework/bars/controlbar_internal.h"
#include "platform/framework/windows/dc.h"
#include "platform/gdi/dc_guards.h"

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {

constexpr int kPaneEdges = 6;     // a status pane's edges and text insets around its text
constexpr int kPaneGap = 2;       // the status control's gap before every part but the first

// The font the bar's panes are measured in: the bar's own, else the GUI font.
HGDIOBJ BarFont(CWnd& bar)
{
    CFont* font = bar.GetFont();
    return font != nullptr ? static_cast<HGDIOBJ>(font->GetSafeHandle()) : GetStockObject(DEFAULT_GUI_FONT);
}

// Turns idle command-UI calls into pane changes. OnUpdateCmdUI sets m_pOther to the status bar and
// m_nIndex to the pane before each DoUpdate. Disabling sets SBPS_DISABLED, which blanks the pane's
// text on the next text update, and a nonzero check pops the pane out.
class CStatusCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override
    {
        CCmdUI::Enable(on);
        auto* bar = static_cast<CStatusBar*>(m_pOther);
        const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        // SetPaneStyle returns early when the style is unchanged, so idle passes that repeat the
        // same state cause no relayout.
        bar->SetPaneStyle(static_cast<int>(m_nIndex), on ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED));
    }
    void SetCheck(int check) override
    {
        CCmdUI::SetCheck(check);
        auto* bar = static_cast<CStatusBar*>(m_pOther);
        const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        bar->SetPaneStyle(static_cast<int>(m_nIndex), check != 0 ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT));
    }
    void SetText(const char* text) override
    {
        CCmdUI::SetText(text);
        // SetPaneText returns early on an unchanged text, so a handler that sets the same text on
        // every idle pass costs only a compare.
        static_cast<CStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), text);
    }
};

} // namespace

using nuvex::framework::bars::kPlacedByBar;
using nuvex::framework::bars::kSeparator;
using nuvex::framework::bars::kStretchLength;

// The control wrapper only borrows the bar's window handle; it is cleared here so that the
// wrapper's own destruction has no window to act on.
CStatusBar::~CStatusBar() { m_control.m_hWnd = nullptr; }

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateEx(parent, 0, style, id); }

// The bar's window is itself the status control. TakeBarStyle separates the bar style bits, and
// kPlacedByBar keeps the control from moving and sizing itself. A parent with a sizing border also
// gets a size grip.
BOOL CStatusBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, UINT id)
{
    DWORD windowStyle = TakeBarStyle(style) | controlStyle | kPlacedByBar;
    if (parent != nullptr && (parent->GetStyle() & WS_THICKFRAME) != 0) {
        windowStyle |= SBARS_SIZEGRIP;
    }
    // Two pixels of border at the top only; CalcFixedLayout's inside rect accounts for it when the
    // bar is sized.
    SetBorders(0, 2, 0, 0);
    if (!CWnd::CreateEx(0, STATUSCLASSNAMEA, nullptr, windowStyle | WS_CHILD, CRect(0, 0, 0, 0), parent, id)) {
        return FALSE;
    }
    // The wrapper is pointed at the new window, so control calls made through it reach the status
    // control.
    m_control.m_hWnd = m_hWnd;
    SetOwner(parent);
    return TRUE;
}

// Re-syncs the wrapper's handle on every call, so it always carries the bar's current window,
// which is null before Create.
CStatusBarCtrl& CStatusBar::GetStatusBarCtrl() const
{
    m_control.m_hWnd = m_hWnd;
    return m_control;
}

// Rebuilds every pane from ids. A non-separator id loads its string resource as the pane's text,
// and the text's extent in the bar font becomes the pane's width. Separators keep width 0 and the
// default style, except a leading separator, which becomes the borderless stretching pane that
// takes the spare room. A null ids gives count separators. A count outside 1..256 fails with the
// old panes untouched.
BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    if (count < 1 || count > 256) {
        return FALSE;
    }
    m_panes.assign(static_cast<size_t>(count), Pane{});
    // Extents must be measured in the font the control draws with. The inner scope puts the old
    // font back before the DC goes out of scope.
    CClientDC dc(this);
    {
        const SelectedObject font(dc.GetSafeHdc(), BarFont(*this));
        for (int i = 0; i < count; ++i) {
            Pane& pane = m_panes[static_cast<size_t>(i)];
            pane.id = ids != nullptr ? ids[i] : kSeparator;
            if (pane.id != kSeparator) {
                pane.text.LoadString(pane.id);
                SIZE extent{0, 0};
                ::GetTextExtentPoint32A(dc.GetSafeHdc(), pane.text.GetString(), pane.text.GetLength(), &extent);
                pane.width = extent.cx;
            } else if (i == 0) {
                pane.style = SBPS_NOBORDERS | SBPS_STRETCH;
            }
        }
    }
    // Parts and texts are both sent to the control now, so the new panes show at once.
    UpdateAllPanes(TRUE, TRUE);
    return TRUE;
}

// updateRects recomputes every part's right edge, and updateText resends each pane's text with its
// drawing flags. Both do nothing before the window exists or while there are no panes.
void CStatusBar::UpdateAllPanes(BOOL updateRects, BOOL updateText)
{
    if (m_hWnd == nullptr || m_panes.empty()) {
        return;
    }
    CStatusBarCtrl& control = GetStatusBarCtrl();
    if (updateRects) {
        CRect client;
        GetClientRect(&client);
        // Each pane needs its width plus kPaneEdges, plus kPaneGap after the first. Example:
        // widths 0, 50 and 30 with pane 0 stretching give fixed = 6 + 58 + 38 = 102. In a
        // 300-pixel client, spare = 198, all of it going to pane 0, so the edges are 204, 262 and
        // 300.
        int fixed = 0;
        int stretchers = 0;
        for (size_t i = 0; i < m_panes.size(); ++i) {
            fixed += m_panes[i].width + kPaneEdges + (i > 0 ? kPaneGap : 0);
            stretchers += (m_panes[i].style & SBPS_STRETCH) != 0 ? 1 : 0;
        }
        // Clamped at zero, so in a bar too narrow for its panes the stretching panes get only
        // their own widths. With several stretchers, the remainder of spare / stretchers is
        // dropped.
        const int spare = std::max(0, static_cast<int>(client.Width()) - fixed);
        std::vector<int> edges;
        int right = 0;
        for (size_t i = 0; i < m_panes.size(); ++i) {
            const Pane& pane = m_panes[i];
            right += pane.width + kPaneEdges + (i > 0 ? kPaneGap : 0);
            if ((pane.style & SBPS_STRETCH) != 0 && stretchers > 0) {
                right += spare / stretchers;
            }
            edges.push_back(right);
        }
        // -1 makes the last part reach the control's right edge whatever the sums came to.
        edges.back() = -1;
        control.SetParts(static_cast<int>(edges.size()), edges.data());
    }
    if (updateText) {
        for (size_t i = 0; i < m_panes.size(); ++i) {
            const Pane& pane = m_panes[i];
            const bool disabled = (pane.style & SBPS_DISABLED) != 0;
            // A disabled pane shows an empty text while its stored text is kept, so the text
            // returns once the style clears. Only the border, popout and owner-draw bits go to the
            // control as drawing flags.
            control.SetText(disabled ? "" : pane.text.GetString(), static_cast<int>(i),
                            static_cast<int>(pane.style & (SBPS_NOBORDERS | SBPS_POPOUT | SBPS_OWNERDRAW)));
        }
    }
}

// Linear search: with repeated ids the first pane wins, and an id of 0 finds the first separator.
int CStatusBar::CommandToIndex(UINT id) const
{
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

UINT CStatusBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].id : 0;
}

// The rect comes from the control itself, and a failed query leaves an empty rect rather than
// stale values.
void CStatusBar::GetItemRect(int index, LPRECT rect) const
{
    if (rect != nullptr && !GetStatusBarCtrl().GetRect(index, rect)) {
        SetRectEmpty(rect);
    }
}

// An out-of-range index reports all zeros instead of failing.
void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    if (index < 0 || index >= GetCount()) {
        id = style = 0;
        width = 0;
        return;
    }
    const Pane& pane = m_panes[static_cast<size_t>(index)];
    id = pane.id;
    style = pane.style;
    width = pane.width;
}

// A negative width is stored as 0. Every call re-lays out parts and texts, even if nothing
// changed.
void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || index >= GetCount()) {
        return;
    }
    Pane& pane = m_panes[static_cast<size_t>(index)];
    pane.id = id;
    pane.style = style;
    pane.width = std::max(width, 0);
    UpdateAllPanes(TRUE, TRUE);
}

UINT CStatusBar::GetPaneStyle(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].style : 0;
}

// Returning on an unchanged style keeps the command-UI updates from re-laying out the bar on every
// idle pass.
void CStatusBar::SetPaneStyle(int index, UINT style)
{
    if (index < 0 || index >= GetCount() || m_panes[static_cast<size_t>(index)].style == style) {
        return;
    }
    m_panes[static_cast<size_t>(index)].style = style;
    UpdateAllPanes(TRUE, TRUE);
}

CString CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].text : CString();
}

// A null text is stored as empty. With update false, only the stored text changes, and it reaches
// the control on the next UpdateAllPanes text pass.
BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL update)
{
    if (index < 0 || index >= GetCount()) {
        return FALSE;
    }
    Pane& pane = m_panes[static_cast<size_t>(index)];
    const CString value(text != nullptr ? text : "");
    if (pane.text == value) {
        return TRUE;
    }
    pane.text = value;
    if (update) {
        const bool disabled = (pane.style & SBPS_DISABLED) != 0;
        GetStatusBarCtrl().SetText(disabled ? "" : pane.text.GetString(), index,
                                   static_cast<int>(pane.style & (SBPS_NOBORDERS | SBPS_POPOUT | SBPS_OWNERDRAW)));
    }
    return TRUE;
}

// Both sizes subtract the inside rect's size, so whatever CalcInsideRect takes off a zero rect is
// added back. Example: with tmHeight 16, the height before borders is 16 + 4 + 4 = 24. When
// stretch is set, the width is kStretchLength instead of the sum of the panes.
CSize CStatusBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    TEXTMETRICA metrics{};
    {
        CClientDC dc(this);
        const SelectedObject font(dc.GetSafeHdc(), BarFont(*this));
        ::GetTextMetricsA(dc.GetSafeHdc(), &metrics);
    }
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, horizontal);
    int width = 0;
    for (const Pane& pane : m_panes) {
        width += pane.width + kPaneEdges;
    }
    // The control's text line, its pane edges and its borders above and below.
    const int height = static_cast<int>(metrics.tmHeight) + 4 + 2 * 2;
    return CSize(stretch ? kStretchLength : width - inside.Width(), height - inside.Height());
}

// Each non-separator pane gets one DoUpdate routed to target. The change flags are reset first, so
// one pane's result never carries into the next.
void CStatusBar::OnUpdateCmdUI(CWnd* target, BOOL disableIfNoHandler)
{
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_panes.size());
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].id == kSeparator) {
            continue;
        }
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = m_panes[i].id;
        state.m_bEnableChanged = FALSE;
        state.m_bContinueRouting = FALSE;
        // Panes show what their handlers say; without one they stay as they are.
        state.DoUpdate(target, FALSE);
    }
    (void)disableIfNoHandler;
}

// The base class handles WM_SIZE first, so the control has its new size before the parts are
// recomputed. Texts are not resent.
LRESULT CStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CControlBar::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE) {
        UpdateAllPanes(TRUE, FALSE);
    }
    return result;
}
