// Fonts and text: face substitution, metrics, extents, text output,
// alignment, background modes, DrawText formats. Checks are tolerant of
// glyph shapes: extents plausible, ink inside the expected box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/pixel_canvas.h"

using namespace gdi_test;

namespace {

// A font selected into a DC for the scope.
class SelectedFont {
public:
    // CreateFontA gets only the height, the weight, DEFAULT_CHARSET and the face; every other
    // argument is 0.
    SelectedFont(HDC dc, const char* face, int height, int weight = FW_NORMAL) : m_dc(dc)
    {
        m_font = CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
        // The object the DC had before is kept so the destructor can put it back.
        m_old = SelectObject(dc, m_font);
    }
    ~SelectedFont()
    {
        // The earlier object goes back first, so the font is no longer selected in the DC when it
        // is deleted.
        SelectObject(m_dc, m_old);
        DeleteObject(m_font);
    }

private:
    HDC m_dc;
    HFONT m_font;
    HGDIOBJ m_old;
};

// Whether `c` lies on the way from colour `a` to colour `b` (each channel
// between theirs, all at the same share of the way, within rounding).
bool IsMixOf(COLORREF c, COLORREF a, COLORREF b)
{
    // The share of the way from b to a found on the first channel whose ends differ; -1 until
    // then.
    double share = -1.0;
    // Shifts 0, 8 and 16 take the red, green and blue bytes of a COLORREF.
    for (int shift : {0, 8, 16}) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        const int cc = static_cast<int>((c >> shift) & 0xFF);
        if (cc < std::min(ca, cb) || cc > std::max(ca, cb)) return false;
        // With equal ends the range test above has already forced cc to that value, so the channel
        // says nothing about the share.
        if (ca == cb) continue;
        const double s = static_cast<double>(cc - cb) / (ca - cb);
        // Shares may differ by up to 1.5 levels of the channel; e.g. a = blue, b = white, c =
        // (100, 101, 255): red gives 155 / 255 = 0.608, green 154 / 255 = 0.604, a gap of about 1
        // level, so c is a mix.
        if (share >= 0.0 && std::abs(s - share) * std::abs(ca - cb) > 1.5) return false;
        share = s;
    }
    return true;
}

// The pixels of `r` (the whole canvas by default) that are a mix of `a`
// and `b`, both ends included.
int CountMixes(const Canvas& c, COLORREF a, COLORREF b, RECT r = {0, 0, 0, 0})
{
    // A right edge of 0 marks the default, since such a rectangle would hold no pixel anyway.
    if (r.right == 0) r = RECT{0, 0, c.width(), c.height()};
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += IsMixOf(c.At(x, y), a, b) ? 1 : 0;
    return n;
}

std::string FileOf(const char* face, int weight = FW_NORMAL)
{
    // Zeroed so that a face with no file gives "", which contains none of the substrings looked
    // for; the count returned is ignored.
    char path[512] = {};
    GdiResolveFontFile(face, weight, FALSE, path, sizeof(path));
    return path;
}

}  // namespace

TEST(GdiFonts, FacesResolveToTheirSubstitutes)
{
    struct Case {
        const char* face;
        const char* fileContains;
    };
    const Case kCases[] = {
        {"MS Sans Serif", "LiberationSans"}, {"MS Shell Dlg", "LiberationSans"},    {"Tahoma", "LiberationSans"},
        {"Arial", "LiberationSans"},         {"Times New Roman", "LiberationSerif"}, {"Courier New", "LiberationMono"},
        {"", "LiberationSans"},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.face);
        // The path goes into the failure message so a wrong match shows which file was picked.
        EXPECT_NE(FileOf(k.face).find(k.fileContains), std::string::npos) << FileOf(k.face);
    }
    EXPECT_NE(FileOf("Arial", FW_BOLD).find("Bold"), std::string::npos);
    // Marlett resolves to no file at all; its glyphs are the ones checked in
    // MarlettGlyphsAreDrawnByOurselves.
    EXPECT_EQ(GdiResolveFontFile("Marlett", FW_NORMAL, FALSE, nullptr, 0), 0);
}

TEST(GdiFonts, MetricsFollowTheRequestedHeight)
{
    Canvas c(4, 4);
    {
        // Negative heights give the character height, positive the cell height.
        SelectedFont f(c.dc(), "Arial", -20);
        TEXTMETRICA tm{};
        ASSERT_TRUE(GetTextMetricsA(c.dc(), &tm));
        // For -20, the cell minus the internal leading is exactly 20 pixels.
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        EXPECT_GT(tm.tmAveCharWidth, 5);
        EXPECT_LT(tm.tmAveCharWidth, 15);
        EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
        EXPECT_EQ(tm.tmWeight, FW_NORMAL);
        EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);  // set means variable pitch
    }
    {
        SelectedFont f(c.dc(), "Times New Roman", 30, FW_BOLD);
        TEXTMETRICA tm{};
        GetTextMetricsA(c.dc(), &tm);
        // A positive 30 asks for the whole cell, so tmHeight itself is 30, within a pixel.
        EXPECT_NEAR(tm.tmHeight, 30, 1);
        EXPECT_EQ(tm.tmWeight, FW_BOLD);
        char face[LF_FACESIZE] = {};
        // 15 is the length of "Times New Roman", with no terminating null counted.
        EXPECT_EQ(GetTextFaceA(c.dc(), sizeof(face), face), 15);
        EXPECT_STREQ(face, "Times New Roman");
    }
    {
        SelectedFont f(c.dc(), "Courier New", -13);
        TEXTMETRICA tm{};
        GetTextMetricsA(c.dc(), &tm);
        // Flag clear means fixed pitch, which the equal widths of "iiii" and "WWWW" then confirm.
        EXPECT_FALSE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);
        SIZE a{}, b{};
        GetTextExtentPoint32A(c.dc(), "iiii", 4, &a);
        GetTextExtentPoint32A(c.dc(), "WWWW", 4, &b);
        EXPECT_EQ(a.cx, b.cx);
    }
}

TEST(GdiText, ExtentsAddUpAndCountSpacing)
{
    Canvas c(4, 4);
    SelectedFont f(c.dc(), "MS Shell Dlg", -11);
    SIZE whole{}, left{}, right{};
    ASSERT_TRUE(GetTextExtentPoint32A(c.dc(), "Hello, world", 12, &whole));
    GetTextExtentPoint32A(c.dc(), "Hello,", 6, &left);
    GetTextExtentPoint32A(c.dc(), " world", 6, &right);
    // The two halves add up exactly to the whole, so no kerning between ',' and ' ' changes the
    // width.
    EXPECT_EQ(whole.cx, left.cx + right.cx);
    EXPECT_GT(whole.cx, 40);
    EXPECT_LT(whole.cx, 120);
    TEXTMETRICA tm{};
    GetTextMetricsA(c.dc(), &tm);
    EXPECT_EQ(whole.cy, tm.tmHeight);
    SetTextCharacterExtra(c.dc(), 2);
    SIZE spaced{};
    GetTextExtentPoint32A(c.dc(), "Hello, world", 12, &spaced);
    // Two extra pixels for each of the 12 characters: 2 x 12 = 24.
    EXPECT_EQ(spaced.cx, whole.cx + 24);
    SIZE empty{};
    EXPECT_TRUE(GetTextExtentPoint32A(c.dc(), "", 0, &empty));
    EXPECT_EQ(empty.cx, 0);
    // A null string with a non-zero count fails rather than being read.
    EXPECT_FALSE(GetTextExtentPoint32A(c.dc(), nullptr, 3, &empty));
    INT fit = 0;
    INT partial[12] = {};
    // Spacing goes back to 0 first so the partial widths can be compared with left, which was
    // measured without it.
    SetTextCharacterExtra(c.dc(), 0);
    GetTextExtentExPointA(c.dc(), "Hello, world", 12, left.cx, &fit, partial, &whole);
    // With left.cx as the limit exactly "Hello," fits: 6 characters, and partial[5], the running
    // width after the sixth, equals left.cx.
    EXPECT_EQ(fit, 6);
    EXPECT_EQ(partial[5], left.cx);
}

TEST(GdiText, HighBytesDrawAsLatinCharacters)
{
    Canvas c(4, 4);
    SelectedFont f(c.dc(), "Arial", -16);
    SIZE e{}, plain{};
    GetTextExtentPoint32A(c.dc(), "\xE9", 1, &e);  // e acute
    GetTextExtentPoint32A(c.dc(), "e", 1, &plain);
    // In this face the accent does not change the advance.
    EXPECT_EQ(e.cx, plain.cx);
    SIZE euro{};
    GetTextExtentPoint32A(c.dc(), "\x80", 1, &euro);  // the euro sign of the Western code page
    EXPECT_GT(euro.cx, 0);
}

TEST(GdiText, TextOutInksInsideItsCellWithTheAlignment)
{
    struct Case {
        const char* name;
        UINT align;
        POINT at;
    };
    // Each places the same text cell at (20, 10)-(20 + width, 10 + height).
    Canvas probe(4, 4);
    // The extent and metrics are measured once on a small canvas with the same font, because the
    // points of the cases below are built from them.
    SIZE extent{};
    TEXTMETRICA tm{};
    {
        SelectedFont f(probe.dc(), "Arial", -16);
        GetTextExtentPoint32A(probe.dc(), "Wag", 3, &extent);
        GetTextMetricsA(probe.dc(), &tm);
    }
    const Case kCases[] = {
        {"left_top", TA_LEFT | TA_TOP, {20, 10}},
        {"right_top", TA_RIGHT | TA_TOP, {20 + extent.cx, 10}},
        {"center_baseline", TA_CENTER | TA_BASELINE, {20 + extent.cx / 2, 10 + tm.tmAscent}},
        {"left_bottom", TA_LEFT | TA_BOTTOM, {20, 10 + tm.tmHeight}},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        Canvas c(80, 40);
        SelectedFont f(c.dc(), "Arial", -16);
        SetBkMode(c.dc(), TRANSPARENT);
        SetTextAlign(c.dc(), k.align);
        ASSERT_TRUE(TextOutA(c.dc(), k.at.x, k.at.y, "Wag", 3));
        const RECT ink = c.InkBox(kWhite);
        EXPECT_GE(ink.left, 20 - 1);
        // One pixel of slack on each side for glyphs that reach past their advance.
        EXPECT_LE(ink.right, 20 + extent.cx + 1);
        EXPECT_GE(ink.top, 10);
        EXPECT_LE(ink.bottom, 10 + tm.tmHeight);
        EXPECT_GT(c.CountAll(kBlack), 20);
        // Anti-aliased: every other pixel is a grey between ink and paper.
        EXPECT_EQ(CountMixes(c, kBlack, kWhite), c.width() * c.height());
        EXPECT_GT(c.CountNot(kWhite), c.CountAll(kBlack)) << "edges are grey";
    }
}

// Glyph edges mix the text colour into what lies under them by the grey
// level FreeType gives; a monochrome bitmap takes ink at half coverage.
TEST(GdiText, GlyphEdgesMixTheTextColourIntoTheBackground)
{
    struct Case {
        const char* name;
        COLORREF ink;
        COLORREF paper;
    };
    const Case kCases[] = {
        {"black on white", kBlack, kWhite},
        {"blue on white", kBlue, kWhite},
        {"white on red", kWhite, kRed},
        {"green on blue", kGreen, kBlue},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        Canvas c(120, 30, k.paper);
        SelectedFont f(c.dc(), "MS Shell Dlg", -11);
        SetBkMode(c.dc(), TRANSPARENT);
        SetTextColor(c.dc(), k.ink);
        ASSERT_TRUE(TextOutA(c.dc(), 4, 4, "Spindle speed:", 14));
        // Pixels that are exactly the text colour: the full-ink stems.
        const int ink = c.CountAll(k.ink);
        const int touched = c.CountNot(k.paper);
        EXPECT_GT(ink, 8) << "stems are full ink";
        EXPECT_GT(touched - ink, 15) << "edges are mixed";
        EXPECT_EQ(CountMixes(c, k.ink, k.paper), c.width() * c.height()) << "nothing but ink, paper and their mixes";
    }

    // A monochrome bitmap has only its two colours.
    HDC dc = CreateCompatibleDC(nullptr);
    // One plane of one bit: a monochrome bitmap.
    HBITMAP mono = CreateBitmap(120, 30, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(dc, mono);
    const RECT all{0, 0, 120, 30};
    // Starts all white, so any black pixel afterwards was put there by the text.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    {
        SelectedFont f(dc, "MS Shell Dlg", -11);
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, 4, 4, "Spindle speed:", 14);
    }
    int black = 0;
    int other = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 120; ++x) {
            const COLORREF p = GetPixel(dc, x, y);
            black += p == kBlack ? 1 : 0;
            // Counts anything neither black nor white; a monochrome target leaves no room for grey
            // edges.
            other += p != kBlack && p != kWhite ? 1 : 0;
        }
    }
    EXPECT_GT(black, 30);
    EXPECT_EQ(other, 0);
    // The old bitmap is put back so mono is no longer selected when it is deleted.
    SelectObject(dc, old);
    DeleteObject(mono);
    DeleteDC(dc);
}

// The labels, list texts and titles of the program's panels and menus have
// boxes of fixed pixels, laid out for the interface font: its stand-in
// keeps them whole.
TEST(GdiFonts, TheInterfaceFaceFitsTheBoxesLaidOutForIt)
{
    struct Case {
        const char* text;
        int height;  // the LOGFONT height the program asks for
        int weight;
        int box;     // pixels the text has
    };
    // Negative heights are character heights and positive ones cell heights, as in
    // MetricsFollowTheRequestedHeight.
    const Case kCases[] = {
        {"Z Safe Plane:", -11, FW_NORMAL, 72},
        {"Spindle Speed:", -11, FW_NORMAL, 72},
        {"Plunge Speed:", -11, FW_NORMAL, 72},
        {"Vertical Step:", -11, FW_NORMAL, 72},
        {"Name", -11, FW_NORMAL, 30},
        // A drop-down list of 110 pixels: its borders and button take 21.
        {"Flat end mill 3 mm", -11, FW_NORMAL, 89},
        // The panels' titles: the face 18 pixels tall (cell), bold.
        {"Simulate phase", 18, FW_BOLD, 115},
        {"Contour milling", 18, FW_BOLD, 120},
    };
    Canvas c(4, 4);
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.text);
        SelectedFont f(c.dc(), "MS Shell Dlg", k.height, k.weight);
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32A(c.dc(), k.text, static_cast<int>(std::strlen(k.text)), &size));
        EXPECT_LE(size.cx, k.box);
        // The lower bound of half the box keeps a face that shrinks text to nothing from passing.
        EXPECT_GT(size.cx, k.box / 2) << "still a readable size";
    }
}

TEST(GdiText, OpaqueBackgroundFillsTheCell)
{
    Canvas c(60, 30);
    SelectedFont f(c.dc(), "Arial", -14);
    // No SetBkMode call, so the DC's default opaque mode fills the text cell with the background
    // colour.
    SetBkColor(c.dc(), kGreen);
    SetTextColor(c.dc(), kBlue);
    TextOutA(c.dc(), 5, 5, "Ab", 2);
    SIZE e{};
    GetTextExtentPoint32A(c.dc(), "Ab", 2, &e);
    // Every pixel of the cell at (5, 5) of size e is blue, green or a mix of the two, so the fill
    // covers the whole cell.
    EXPECT_EQ(CountMixes(c, kBlue, kGreen, {5, 5, 5 + e.cx, 5 + e.cy}), e.cx * e.cy);
    EXPECT_GT(c.CountAll(kBlue), 10);
    // The fill begins exactly at the x given, with nothing left of it.
    EXPECT_EQ(c.InkBox(kWhite).left, 5);
}

TEST(GdiText, ExtTextOutOpaqueAndClippedRectangle)
{
    Canvas c(60, 30);
    SelectedFont f(c.dc(), "Arial", -20);
    SetBkColor(c.dc(), kRed);
    const RECT box{10, 5, 22, 25};
    // Text starts at x 8, left of the box; ETO_CLIPPED cuts it at x 10, and ETO_OPAQUE paints the
    // whole box red.
    ASSERT_TRUE(ExtTextOutA(c.dc(), 8, 5, ETO_OPAQUE | ETO_CLIPPED, &box, "WWWW", 4, nullptr));
    const RECT ink = c.InkBox(kWhite);
    // The ink box equals the box exactly: the red fill reaches every edge of it and nothing is
    // drawn outside.
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.top, 5);
    EXPECT_EQ(ink.right, 22);
    EXPECT_EQ(ink.bottom, 25);
    EXPECT_GT(c.Count(box, kBlack), 5);
}

TEST(GdiText, UpdateCurrentPositionMovesAlong)
{
    Canvas c(100, 30);
    SelectedFont f(c.dc(), "Arial", -14);
    SetTextAlign(c.dc(), TA_UPDATECP);
    MoveToEx(c.dc(), 5, 5, nullptr);
    // With TA_UPDATECP the coordinates passed are ignored; the text starts at the current position
    // (5, 5).
    TextOutA(c.dc(), 0, 0, "abc", 3);
    SIZE e{};
    GetTextExtentPoint32A(c.dc(), "abc", 3, &e);
    POINT p{};
    GetCurrentPositionEx(c.dc(), &p);
    // The position moves right by the text's extent, and y stays where it was.
    EXPECT_EQ(p.x, 5 + e.cx);
    EXPECT_EQ(p.y, 5);
}

TEST(GdiDrawText, AlignmentAndCalcRect)
{
    Canvas c(120, 40);
    SelectedFont f(c.dc(), "MS Sans Serif", -11);
    SetBkMode(c.dc(), TRANSPARENT);
    SIZE e{};
    GetTextExtentPoint32A(c.dc(), "Menu", 4, &e);
    RECT calc{0, 0, 0, 0};
    // DT_CALCRECT returns the height and stretches the rectangle to the text, starting from an
    // empty one.
    EXPECT_EQ(DrawTextA(c.dc(), "Menu", -1, &calc, DT_CALCRECT | DT_SINGLELINE), e.cy);
    EXPECT_EQ(calc.right, e.cx);
    EXPECT_EQ(calc.bottom, e.cy);
    EXPECT_EQ(c.CountNot(kWhite), 0);  // measuring draws nothing

    struct Case {
        const char* name;
        UINT format;
        int expectedLeft;  // of the text cell
        int expectedTop;
    };
    const Case kCases[] = {
        {"left_top", DT_LEFT | DT_TOP | DT_SINGLELINE, 10, 0},
        {"right", DT_RIGHT | DT_SINGLELINE, 110 - e.cx, 0},
        {"center_vcenter", DT_CENTER | DT_VCENTER | DT_SINGLELINE, 10 + (100 - e.cx) / 2, (40 - e.cy) / 2},
        {"bottom", DT_BOTTOM | DT_SINGLELINE, 10, 40 - e.cy},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        // Each case draws on a cleared canvas so the ink box is of that case alone.
        c.Clear(kWhite);
        RECT r{10, 0, 110, 40};
        DrawTextA(c.dc(), "Menu", 4, &r, k.format);
        const RECT ink = c.InkBox(kWhite);
        EXPECT_GE(ink.left, k.expectedLeft);
        EXPECT_LE(ink.right, k.expectedLeft + e.cx + 1);
        EXPECT_GE(ink.top, k.expectedTop);
        EXPECT_LE(ink.bottom, k.expectedTop + e.cy);
    }
}

TEST(GdiDrawText, PrefixUnderlinesAndNoPrefixShowsAmpersand)
{
    Canvas c(100, 30);
    SelectedFont f(c.dc(), "MS Sans Serif", -11);
    SetBkMode(c.dc(), TRANSPARENT);
    RECT r{0, 0, 100, 30};
    // The rectangle starts 100 wide and DT_CALCRECT narrows it to the text.
    DrawTextA(c.dc(), "&File", -1, &r, DT_SINGLELINE | DT_CALCRECT);
    SIZE file{};
    GetTextExtentPoint32A(c.dc(), "File", 4, &file);
    EXPECT_EQ(r.right, file.cx);  // the '&' takes no room

    // The rectangle is reset after DT_CALCRECT has narrowed it.
    r = {0, 0, 100, 30};
    DrawTextA(c.dc(), "&File", -1, &r, DT_SINGLELINE);
    const int withUnderline = c.CountAll(kBlack);
    c.Clear(kWhite);
    DrawTextA(c.dc(), "&File", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
    const int hidden = c.CountAll(kBlack);
    SIZE f1{};
    GetTextExtentPoint32A(c.dc(), "F", 1, &f1);
    // Hiding the prefix removes only the underline, so the difference in black pixels is the
    // underline alone.
    EXPECT_EQ(withUnderline - hidden, f1.cx);  // a one-pixel line under the 'F'

    r = {0, 0, 100, 30};
    // "&&" draws a single '&', so it measures like "A&B".
    DrawTextA(c.dc(), "A&&B", -1, &r, DT_SINGLELINE | DT_CALCRECT);
    SIZE amp{};
    GetTextExtentPoint32A(c.dc(), "A&B", 3, &amp);
    EXPECT_EQ(r.right, amp.cx);
    r = {0, 0, 100, 30};
    // With DT_NOPREFIX the lone '&' is an ordinary character of the same width.
    DrawTextA(c.dc(), "A&B", -1, &r, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    EXPECT_EQ(r.right, amp.cx);
}

TEST(GdiDrawText, WordBreakLinesAndEllipsis)
{
    Canvas c(200, 200);
    SelectedFont f(c.dc(), "Arial", -12);
    TEXTMETRICA tm{};
    GetTextMetricsA(c.dc(), &tm);
    SIZE word{};
    GetTextExtentPoint32A(c.dc(), "alpha beta", 10, &word);
    // Two pixels wider than "alpha beta", so that pair fits on one line and the rest must break.
    RECT r{0, 0, word.cx + 2, 0};
    const int height = DrawTextA(c.dc(), "alpha beta gamma delta", -1, &r, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(height, 3 * tm.tmHeight);
    EXPECT_LE(r.right, word.cx + 2);

    RECT lines{0, 0, 200, 0};
    // "\n" and "\r\n" each end a line: three lines.
    EXPECT_EQ(DrawTextA(c.dc(), "one\ntwo\r\nthree", -1, &lines, DT_CALCRECT), 3 * tm.tmHeight);
    RECT single{0, 0, 200, 0};
    // DT_SINGLELINE ignores the break, giving one line.
    EXPECT_EQ(DrawTextA(c.dc(), "one\ntwo", -1, &single, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);

    SIZE dots{};
    GetTextExtentPoint32A(c.dc(), "...", 3, &dots);
    // Room for the dots and 20 pixels more; the long caption must be cut with an ellipsis to fit.
    RECT narrow{0, 0, dots.cx + 20, 0};
    DrawTextA(c.dc(), "a rather long caption", -1, &narrow, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(narrow.right, dots.cx + 20);
    EXPECT_GE(narrow.right, dots.cx);

    RECT tabs{0, 0, 200, 0};
    DrawTextA(c.dc(), "a\tb", -1, &tabs, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    // A tab reaches at least to the first tab stop, eight average character widths from the left.
    EXPECT_GE(tabs.right, 8 * tm.tmAveCharWidth);
}

TEST(GdiDrawText, ClipsToTheRectangleUnlessNoClip)
{
    Canvas c(100, 30);
    SelectedFont f(c.dc(), "Arial", -16);
    RECT r{10, 5, 20, 25};
    SetBkMode(c.dc(), TRANSPARENT);
    // Six W's at height 16 are far wider than the 10-pixel rectangle, so clipping cuts them at x
    // 20.
    DrawTextA(c.dc(), "WWWWWW", -1, &r, DT_SINGLELINE);
    EXPECT_LE(c.InkBox(kWhite).right, 20);
    DrawTextA(c.dc(), "WWWWWW", -1, &r, DT_SINGLELINE | DT_NOCLIP);
    // The ink of the first call stays on the canvas; the union reaches past x 40 only because
    // DT_NOCLIP lets the second run on.
    EXPECT_GT(c.InkBox(kWhite).right, 40);
}

TEST(GdiText, MarlettGlyphsAreDrawnByOurselves)
{
    Canvas c(40, 20);
    SelectedFont f(c.dc(), "Marlett", -13);
    TEXTMETRICA tm{};
    GetTextMetricsA(c.dc(), &tm);
    // Marlett reports the symbol character set.
    EXPECT_EQ(tm.tmCharSet, SYMBOL_CHARSET);
    SetBkMode(c.dc(), TRANSPARENT);
    TextOutA(c.dc(), 0, 0, "a", 1);  // check mark
    const RECT ink = c.InkBox(kWhite);
    EXPECT_GT(c.CountAll(kBlack), 10);
    EXPECT_GE(ink.left, 0);
    // The check mark fits within the 13 pixels requested.
    EXPECT_LE(ink.right, 13);
    EXPECT_LE(ink.bottom, tm.tmHeight);
}

TEST(GdiText, ExtremeRequestsStayBounded)
{
    Canvas c(40, 20);
    {
        // The most negative height is a very large font, cut to the largest size we make.
        SelectedFont f(c.dc(), "Arial", INT32_MIN);
        TEXTMETRICA tm{};
        ASSERT_TRUE(GetTextMetricsA(c.dc(), &tm));
        EXPECT_GT(tm.tmHeight, 1000);
        EXPECT_LT(tm.tmHeight, 5000);
    }
    SelectedFont f(c.dc(), "Arial", -12);
    // Negative spacing must not stall tab expansion.
    SetTextCharacterExtra(c.dc(), -50);
    RECT r{0, 0, 40, 20};
    // Tab expansion with widths pulled negative must still finish and return a height.
    EXPECT_GT(DrawTextA(c.dc(), "a\tb\tc", -1, &r, DT_EXPANDTABS | DT_CALCRECT), 0);
    SetTextCharacterExtra(c.dc(), 0);
    // A long paragraph breaks into many lines in one pass.
    const std::string text(20000, 'x');
    std::string words;
    // 2000 copies of "word " at a width of 60 pixels.
    for (int i = 0; i < 2000; ++i) words += "word ";
    RECT narrow{0, 0, 60, 0};
    TEXTMETRICA tm{};
    GetTextMetricsA(c.dc(), &tm);
    const int height = DrawTextA(c.dc(), words.c_str(), -1, &narrow, DT_WORDBREAK | DT_CALCRECT);
    // At least 500 lines, i.e. no more than four words a line on average.
    EXPECT_GE(height, 500 * tm.tmHeight);
    RECT wide{0, 0, 100, 0};
    DrawTextA(c.dc(), text.c_str(), -1, &wide, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    // The ellipsis cuts even a single 20000-character word to the 100-pixel width.
    EXPECT_LE(wide.right, 100);
}
