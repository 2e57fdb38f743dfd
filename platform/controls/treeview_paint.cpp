// The tree view's layout, hit-testing and painting: rows of the visible
// items with their lines, expand buttons, state images, images and labels.
#include <algorithm>

#include "platform/controls/tree_model.h"

namespace nuvex::controls::tree {
namespace {

constexpr int kLabelPadding = 2; // pixels left and right of a label's text
constexpr int kImageGap = 3;     // pixels between an image and the label
constexpr int kButtonSize = 9;   // the expand button's square

// Root items get an indent column of their own only when TVS_LINESATROOT comes with lines or
// buttons; with TVS_LINESATROOT alone they start at the left edge.
bool RootLines(HWND hwnd)
{
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    return (style & TVS_LINESATROOT) != 0 && (style & (TVS_HASLINES | TVS_HASBUTTONS)) != 0;
}

} // namespace

// The bold face is made on first use from the control's font at weight 700 and kept in
// tree.boldFont until DropBoldFont deletes it, so a font change that does not drop it keeps
// drawing the old bold face.
HFONT BoldFont(Tree& tree)
{
    if (tree.boldFont == nullptr) {
        LOGFONTA font{};
        GetObjectA(ControlFont(tree.font), sizeof(font), &font);
        font.lfWeight = 700;
        tree.boldFont = CreateFontIndirectA(&font);
    }
    return tree.boldFont;
}

void DropBoldFont(Tree& tree)
{
    if (tree.boldFont != nullptr) {
        DeleteObject(tree.boldFont);
        tree.boldFont = nullptr;
    }
}

// A null list or a failed size query gives 0 by 0, which the layout takes as no column for that
// image.
SIZE ImageSize(HIMAGELIST list)
{
    SIZE size{0, 0};
    int cx = 0;
    int cy = 0;
    if (list != nullptr && ImageList_GetIconSize(list, &cx, &cy)) {
        size = SIZE{cx, cy};
    }
    return size;
}

// A set height wins; otherwise the row fits both text and images, e.g. a 13-pixel line and
// 16-pixel images give max(16, 17) = 17.
int ItemHeight(Tree& tree)
{
    if (tree.itemHeight > 0) {
        return tree.itemHeight;
    }
    const int images = std::max(ImageSize(tree.normalImages).cy, ImageSize(tree.stateImages).cy);
    return std::max(LineHeight(tree.font) + 3, images + 1);
}

// rowIndex counts from the first visible row, so rows above firstVisible get negative tops; the
// columns run button, state image, image and label, left to right.
RowLayout LayoutRow(HWND hwnd, Tree& tree, Item& item, int level, int rowIndex)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    const int height = ItemHeight(tree);
    const int top = (rowIndex - tree.firstVisible) * height;
    RowLayout l{};
    l.row = RECT{0, top, client.right, top + height};
    // With indent 19, level 1 and root lines, x = (1 + 1) * 19 = 38 before scrolling, and the
    // button takes 19 to 38.
    const int x = (level + (RootLines(hwnd) ? 1 : 0)) * tree.indent - tree.scrollX;
    // The unscrolled x is tested so that scrolling never removes a button; a level-0 item without
    // root lines keeps an empty button rect.
    if (x + tree.scrollX >= tree.indent) {
        l.button = RECT{x - tree.indent, top, x, top + height};
    }
    int left = x;
    const UINT stateIndex = (item.state & TVIS_STATEIMAGEMASK) >> 12;
    const SIZE stateSize = ImageSize(tree.stateImages);
    if (stateIndex != 0 && stateSize.cx > 0) {
        l.stateImage = RECT{left, top, left + stateSize.cx, top + height};
        left += stateSize.cx;
    } else {
        // Absent columns stay as zero-width rects at the current left, so the next column starts
        // there and HitTest can skip them by their empty width.
        l.stateImage = RECT{left, top, left, top + height};
    }
    const SIZE imageSize = ImageSize(tree.normalImages);
    if (imageSize.cx > 0) {
        l.image = RECT{left, top, left + imageSize.cx, top + height};
        left += imageSize.cx + kImageGap;
    } else {
        l.image = RECT{left, top, left, top + height};
    }
    const HFONT font = (item.state & TVIS_BOLD) != 0 ? BoldFont(tree) : tree.font;
    const int textWidth = TextWidth(font, DisplayText(hwnd, item));
    // The label's box holds the text plus kLabelPadding on each side, measured in the bold face
    // when the item is bold.
    l.label = RECT{left, top, left + textWidth + 2 * kLabelPadding, top + height};
    return l;
}

// updatingBar stops a nested call while SetScrollInfo runs, such as one from a size change that
// showing or hiding the bar causes.
void UpdateHorizontalBar(HWND hwnd, Tree& tree)
{
    if (tree.updatingBar) {
        return;
    }
    tree.updatingBar = true;
    int widest = 0;
    const std::vector<Row> rows = VisibleRows(tree);
    for (size_t row = 0; row < rows.size(); ++row) {
        // Every visible row is measured, not only those on screen, so the width does not change as
        // rows scroll vertically.
        const RowLayout l = LayoutRow(hwnd, tree, tree.items.at(rows[row].id), rows[row].level, static_cast<int>(row));
        // scrollX is added back because LayoutRow subtracts it, giving the content's unscrolled
        // width.
        widest = std::max(widest, static_cast<int>(l.label.right) + tree.scrollX);
    }
    tree.contentWidth = widest;
    RECT client{};
    GetClientRect(hwnd, &client);
    // With content 300 wide and a 200-wide client, scrollX is clamped to 0..100; content that fits
    // forces it to 0.
    tree.scrollX = std::clamp(tree.scrollX, 0, std::max(0, widest - static_cast<int>(client.right)));
    // A range that fits the page hides the bar (and the rows scroll back).
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // The range is inclusive, so 0..widest-1 spans widest pixels.
    info.nMax = std::max(widest - 1, 0);
    info.nPage = static_cast<UINT>(std::max<LONG>(client.right, 0));
    info.nPos = tree.scrollX;
    SetScrollInfo(hwnd, SB_HORZ, &info, TRUE);
    tree.updatingBar = false;
}

void ScrollHorizontally(HWND hwnd, Tree& tree, WORD code, int thumb)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    const int page = std::max<int>(client.right, 1);
    int position = tree.scrollX;
    switch (code) {
    case SB_LINELEFT: position -= kHorizontalLine; break;
    case SB_LINERIGHT: position += kHorizontalLine; break;
    case SB_PAGELEFT: position -= page; break;
    case SB_PAGERIGHT: position += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: position = thumb; break;
    case SB_LEFT: position = 0; break;
    case SB_RIGHT: position = tree.contentWidth; break;
    default: return;
    }
    // SB_RIGHT's contentWidth is clamped here to contentWidth minus the page, the last position
    // that still fills the client.
    position = std::clamp(position, 0, std::max(0, tree.contentWidth - page));
    // An unchanged position skips the redraw.
    if (position == tree.scrollX) {
        return;
    }
    tree.scrollX = position;
    Redraw(hwnd, tree);
}

// A point outside the client area gets only direction flags and no item; inside, the row is found
// by division and the column by the row's layout.
HTREEITEM HitTest(HWND hwnd, Tree& tree, TVHITTESTINFO* info)
{
    if (info == nullptr) {
        return nullptr;
    }
    info->hItem = nullptr;
    RECT client{};
    GetClientRect(hwnd, &client);
    const POINT pt = info->pt;
    UINT flags = 0;
    if (pt.x < client.left) {
        flags |= TVHT_TOLEFT;
    } else if (pt.x >= client.right) {
        flags |= TVHT_TORIGHT;
    }
    if (pt.y < client.top) {
        flags |= TVHT_ABOVE;
    } else if (pt.y >= client.bottom) {
        flags |= TVHT_BELOW;
    }
    if (flags != 0) {
        info->flags = flags;
        return nullptr;
    }
    const std::vector<Row> rows = VisibleRows(tree);
    // Points above the client are already rejected, so the division never sees a negative y;
    // max(1, ...) guards a zero height.
    const int row = tree.firstVisible + pt.y / std::max(1, ItemHeight(tree));
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        info->flags = TVHT_NOWHERE;
        return nullptr;
    }
    Item& item = tree.items.at(rows[row].id);
    const RowLayout l = LayoutRow(hwnd, tree, item, rows[row].level, row);
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    // Columns are tested from the right, so the first column whose left edge the point has passed
    // wins; empty image columns are skipped and the point falls through to the columns further
    // left.
    if (pt.x >= l.label.right) {
        flags = TVHT_ONITEMRIGHT;
    } else if (pt.x >= l.label.left) {
        flags = TVHT_ONITEMLABEL;
    } else if (pt.x >= l.image.left && l.image.right > l.image.left) {
        flags = TVHT_ONITEMICON;
    } else if (pt.x >= l.stateImage.left && l.stateImage.right > l.stateImage.left) {
        flags = TVHT_ONITEMSTATEICON;
    } else if (pt.x >= l.button.left && l.button.right > l.button.left && (style & TVS_HASBUTTONS) != 0 &&
               HasChildren(item)) {
        flags = TVHT_ONITEMBUTTON;
    } else {
        flags = TVHT_ONITEMINDENT;
    }
    info->flags = flags;
    info->hItem = Handle(item.id);
    return info->hItem;
}

// Painting ---------------------------------------------------------------------

namespace {

// The box is centred in the button column, 9 pixels square (cx - 4 to cx + 5); a minus sign inset
// 2 pixels is always drawn, and a vertical bar makes it a plus when collapsed.
void PaintButton(HDC dc, const RECT& area, bool expanded)
{
    const int cx = (area.left + area.right) / 2;
    const int cy = (area.top + area.bottom) / 2;
    RECT box{cx - kButtonSize / 2, cy - kButtonSize / 2, cx + kButtonSize / 2 + 1, cy + kButtonSize / 2 + 1};
    FillSolidRect(dc, &box, GetSysColor(COLOR_WINDOW));
    FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    RECT minus{box.left + 2, cy, box.right - 2, cy + 1};
    FillSolidRect(dc, &minus, GetSysColor(COLOR_WINDOWTEXT));
    if (!expanded) {
        RECT bar{cx, box.top + 2, cx + 1, box.bottom - 2};
        FillSolidRect(dc, &bar, GetSysColor(COLOR_WINDOWTEXT));
    }
}

} // namespace

void Paint(HWND hwnd, Tree& tree, HDC dc)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    // CLR_NONE in either colour falls back to the system window colours.
    const COLORREF window = tree.background != CLR_NONE ? tree.background : GetSysColor(COLOR_WINDOW);
    const COLORREF windowText = tree.textColour != CLR_NONE ? tree.textColour : GetSysColor(COLOR_WINDOWTEXT);
    FillSolidRect(dc, &client, window);
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    const std::vector<Row> rows = VisibleRows(tree);
    SetBkMode(dc, TRANSPARENT);
    const SelectedObject font(dc, ControlFont(tree.font));
    // The dotted pen is selected only inside the block below, so the selection is undone before
    // DeleteObject frees it.
    HPEN linePen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_BTNSHADOW));
    {
        const SelectedObject pen(dc, linePen);
        const int height = ItemHeight(tree);
        // Painting starts at firstVisible and stops at the first row whose top reaches the
        // client's bottom.
        for (int row = tree.firstVisible; row < static_cast<int>(rows.size()); ++row) {
            if ((row - tree.firstVisible) * height >= client.bottom) {
                break;
            }
            Item& item = tree.items.at(rows[row].id);
            const RowLayout l = LayoutRow(hwnd, tree, item, rows[row].level, row);
            const int midY = (l.row.top + l.row.bottom) / 2;
            // Lines use the button column: a vertical line through the whole row and a stub from
            // its middle to the column's right edge.
            if ((style & TVS_HASLINES) != 0 && l.button.right > l.button.left) {
                const int midX = (l.button.left + l.button.right) / 2;
                MoveToEx(dc, midX, l.row.top, nullptr);
                LineTo(dc, midX, l.row.bottom);
                MoveToEx(dc, midX, midY, nullptr);
                LineTo(dc, l.button.right, midY);
            }
            if ((style & TVS_HASBUTTONS) != 0 && l.button.right > l.button.left && HasChildren(item)) {
                PaintButton(dc, l.button, IsExpanded(item));
            }
            const UINT stateIndex = (item.state & TVIS_STATEIMAGEMASK) >> 12;
            if (stateIndex != 0 && tree.stateImages != nullptr) {
                // The state index from bits 12 and up of the state is the image list index as it
                // stands.
                ImageList_Draw(tree.stateImages, static_cast<int>(stateIndex), dc, l.stateImage.left,
                               l.row.top + (height - ImageSize(tree.stateImages).cy) / 2, ILD_TRANSPARENT);
            }
            const bool selected = (item.state & (TVIS_SELECTED | TVIS_DROPHILITED)) != 0;
            if (tree.normalImages != nullptr) {
                const int image = selected ? item.selectedImage : item.image;
                // A selected or drop-highlighted item shows its selected image; the overlay bits
                // of the state pass straight into the draw flags.
                ImageList_Draw(tree.normalImages, image, dc, l.image.left,
                               l.row.top + (height - ImageSize(tree.normalImages).cy) / 2,
                               ILD_TRANSPARENT | (item.state & TVIS_OVERLAYMASK));
            }
            COLORREF text = windowText;
            // Selection shows with focus, with TVS_SHOWSELALWAYS, or for a drop target; unfocused
            // with TVS_SHOWSELALWAYS it uses button-face colours instead of highlight.
            const bool showSelection = tree.focused || (style & TVS_SHOWSELALWAYS) != 0 ||
                                       (item.state & TVIS_DROPHILITED) != 0;
            if (selected && showSelection) {
                const bool active = tree.focused || (item.state & TVIS_DROPHILITED) != 0;
                FillSolidRect(dc, &l.label, GetSysColor(active ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
                text = GetSysColor(active ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
            }
            SetTextColor(dc, text);
            // Each row selects its own font, bold or plain, since the row before may have left the
            // bold face selected.
            SelectObject(dc, (item.state & TVIS_BOLD) != 0 ? BoldFont(tree) : ControlFont(tree.font));
            RECT textRect = l.label;
            textRect.left += kLabelPadding;
            const std::string label = DisplayText(hwnd, item);
            DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &textRect,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            // The focus rectangle marks the caret item only while the tree has focus.
            if (tree.focused && item.id == tree.caret) {
                DrawFocusRect(dc, &l.label);
            }
        }
    }
    DeleteObject(linePen);
}

} // namespace nuvex::controls::tree
