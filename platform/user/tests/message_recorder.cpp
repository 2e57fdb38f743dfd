// The message recorder and the test window class.
#include "platform/user/tests/message_recorder.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/gdi/gdi.h"
#include "platform/user/menu.h"

namespace nuvex::user::testing {
namespace {

// Gives the delivery name used in Describe. A value outside the enum gives "?".
const char* DeliveryName(MessageDelivery d)
{
    switch (d) {
    case MessageDelivery::Sent: return "sent";
    case MessageDelivery::Posted: return "posted";
    case MessageDelivery::Default: return "default";
    }
    return "?";
}

// One map for the whole test program, keyed by window handle. ClearHandlers empties it in SetUp
// and TearDown so handles reused between tests do not keep old handlers.
std::map<HWND, Handler>& Handlers()
{
    static std::map<HWND, Handler> handlers;
    return handlers;
}
// This handler is adopted by every window that reaches TestProc without an entry of its own, for
// as long as it is set. That covers a window's creation messages, which arrive before SetHandler
// could name the new handle.
Handler& NextHandler()
{
    static Handler next;
    return next;
}

LRESULT TestProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto& handlers = Handlers();
    auto it = handlers.find(hwnd);
    if (it == handlers.end() && NextHandler()) {
        it = handlers.emplace(hwnd, NextHandler()).first;
    }
    if (it != handlers.end() && it->second) {
        // The copy keeps the running function alive if it reassigns its own entry through
        // SetHandler, which would destroy the stored one.
        Handler handler = it->second; // may be replaced while it runs
        // A handler returns nullopt to fall through to DefWindowProcA.
        if (std::optional<LRESULT> answer = handler(hwnd, msg, wParam, lParam)) {
            return *answer;
        }
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The window system's own structures and packed parameters.
Details ReadWindowSystemDetails(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Example: MAKEWPARAM(102, 0) reads as id=102, code=0.
    case WM_COMMAND: return {{"id", LOWORD(wParam), ""}, {"code", HIWORD(wParam), ""}};
    case WM_HSCROLL:
    // The position is cast to SHORT, so a high word of 0xFFFF reads as -1 rather than 65535.
    case WM_VSCROLL: return {{"code", LOWORD(wParam), ""}, {"pos", static_cast<SHORT>(HIWORD(wParam)), ""}};
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // A null lParam yields no details instead of a read through null. The same holds for the
        // two item structures below.
        if (header == nullptr) {
            return {};
        }
        return {{"from", reinterpret_cast<intptr_t>(header->hwndFrom), ""},
                {"id", static_cast<intptr_t>(header->idFrom), ""},
                {"code", static_cast<intptr_t>(header->code), ""}};
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item == nullptr) {
            return {};
        }
        return {{"id", item->CtlID, ""}, {"item", item->itemID, ""}, {"action", item->itemAction, ""},
                {"state", item->itemState, ""}};
    }
    case WM_MEASUREITEM: {
        const auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
        if (item == nullptr) {
            return {};
        }
        return {{"id", item->CtlID, ""}, {"type", item->CtlType, ""}, {"item", item->itemID, ""}};
    }
    default: return {};
    }
}

// Details from a reader replace a built-in detail of the same name in place. New names are added
// at the end, so the built-in order is kept.
void Merge(Details& into, Details more)
{
    for (Detail& d : more) {
        auto same = std::find_if(into.begin(), into.end(), [&d](const Detail& x) { return x.name == d.name; });
        if (same != into.end()) {
            *same = std::move(d);
        } else {
            into.push_back(std::move(d));
        }
    }
}

// Example: role "a", method "Paint" and args {"1", "2"} give "a.Paint(1, 2)".
std::string CallText(const std::string& role, const std::string& method, const std::vector<std::string>& args)
{
    std::string text = role + "." + method + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        text += (i == 0 ? "" : ", ") + args[i];
    }
    return text + ")";
}

// Values from -9 to 9 print in decimal and others in hex: 5 gives "5" and 10 gives "0xa". A
// negative value such as -10 goes through unsigned long and prints as a large hex number.
std::string ValueText(intptr_t value)
{
    char text[32];
    if (value >= -9 && value <= 9) {
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    } else {
        std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(value));
    }
    return text;
}

} // namespace

// Returns the first detail with the name. A missing name gives nullopt, which never equals a
// wanted value in Fits.
std::optional<intptr_t> Delivered::DetailOf(const std::string& name) const
{
    for (const Detail& d : details) {
        if (d.name == name) {
            return d.value;
        }
    }
    return std::nullopt;
}

namespace {

} // namespace

const char* const kTestClass = "NuvexTestWindow";

void RegisterTestClass()
{
    WNDCLASSA wc{};
    // CS_DBLCLKS lets test windows receive double-click messages.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = TestProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kTestClass;
    RegisterClassA(&wc);
}

void SetNextHandler(Handler handler) { NextHandler() = std::move(handler); }
void SetHandler(HWND hwnd, Handler handler) { Handlers()[hwnd] = std::move(handler); }
void ClearHandlers()
{
    Handlers().clear();
    NextHandler() = nullptr;
}

// These messages are dropped from Matches only while no Only set is in force.
MessageRecorder::MessageRecorder()
    : m_ignored{WM_NCHITTEST, WM_SETCURSOR, WM_GETTEXT, WM_GETTEXTLENGTH, WM_NCMOUSEMOVE, WM_QUERYUISTATE}
{
}

MessageRecorder::~MessageRecorder()
{
    // A recorder that only held calls leaves another one's spy in place.
    if (m_attached) {
        SetMessageSpy(nullptr);
    }
}

// A call row goes into the same log as messages, so Matches checks calls and messages in one
// order.
void MessageRecorder::RecordCall(std::string role, std::string method, std::vector<std::string> args)
{
    Delivered call;
    call.role = std::move(role);
    call.method = std::move(method);
    call.args = std::move(args);
    m_log.push_back(std::move(call));
}

void MessageRecorder::Attach()
{
    m_attached = true;
    // The spy captures `this`. It is removed in the destructor and in TearDown, before the
    // recorder can go away.
    SetMessageSpy([this](HWND hwnd, UINT msg, WPARAM w, LPARAM l, MessageDelivery d) {
        // A test that records only some messages through a whole program's
        // run keeps only those.
        if (!m_only.empty() && m_only.count(msg) == 0) {
            return;
        }
        // Messages outside the Only set are dropped as they arrive, so narrowing with Only loses
        // them for good, not just for Matches.
        Details details = ReadWindowSystemDetails(msg, w, l);
        for (const DetailReader& reader : m_readers) {
            Merge(details, reader(msg, w, l));
        }
        for (const Detail& detail : details) {
            if (!detail.text.empty()) {
                // A detail's text is remembered by name and value, so Describe(Expect) can print
                // the same text for expected values.
                m_valueTexts[{detail.name, detail.value}] = detail.text;
            }
        }
        Delivered delivered;
        delivered.hwnd = hwnd;
        delivered.message = msg;
        delivered.wParam = w;
        delivered.lParam = l;
        delivered.delivery = d;
        delivered.details = std::move(details);
        m_log.push_back(std::move(delivered));
    });
}

std::string MessageRecorder::Role(HWND hwnd) const
{
    auto it = m_roles.find(hwnd);
    if (it != m_roles.end()) {
        return it->second;
    }
    // A null window marks a thread message. A handle never given a name shows as "?".
    return hwnd == nullptr ? "(thread)" : "?";
}

int MessageRecorder::Count(UINT message) const
{
    int n = 0;
    for (const Delivered& d : m_log) {
        // Call rows and default-procedure rows are never counted; only sent and posted deliveries
        // are.
        n += !d.IsCall() && d.message == message && d.delivery != MessageDelivery::Default ? 1 : 0;
    }
    return n;
}

int MessageRecorder::Count(HWND hwnd, UINT message) const
{
    int n = 0;
    for (const Delivered& d : m_log) {
        n += !d.IsCall() && d.hwnd == hwnd && d.message == message && d.delivery != MessageDelivery::Default ? 1 : 0;
    }
    return n;
}

std::string MessageRecorder::Describe(const Delivered& d) const
{
    if (d.IsCall()) {
        return CallText(d.role, d.method, d.args);
    }
    std::ostringstream out;
    // wParam and lParam print in hex, then each detail prints as its text or through ValueText.
    out << Role(d.hwnd) << " " << MessageName(d.message) << " " << DeliveryName(d.delivery) << " w=" << std::hex
        << d.wParam << " l=" << d.lParam << std::dec;
    for (const Detail& detail : d.details) {
        out << " " << detail.name << "=" << (detail.text.empty() ? ValueText(detail.value) : detail.text);
    }
    return out.str();
}

std::string MessageRecorder::Describe(const Expect& e) const
{
    if (!e.method.empty()) {
        return CallText(e.role, e.method, e.args) + (e.optional ? " (opt)" : "");
    }
    std::ostringstream out;
    out << e.role << " " << MessageName(e.message) << " " << DeliveryName(e.delivery);
    // Only the parts an expectation pins down are printed, since an unset wParam or lParam matches
    // anything.
    if (e.wParam) {
        out << " w=" << std::hex << *e.wParam << std::dec;
    }
    if (e.lParam) {
        out << " l=" << std::hex << *e.lParam << std::dec;
    }
    for (const auto& [name, value] : e.details) {
        const auto text = m_valueTexts.find({name, value});
        out << " " << name << "=" << (text != m_valueTexts.end() ? text->second : ValueText(value));
    }
    if (e.optional) {
        out << " (opt)";
    }
    return out.str();
}

std::string MessageRecorder::Describe(const std::vector<Delivered>& deliveries) const
{
    std::ostringstream out;
    for (const Delivered& d : deliveries) {
        out << "  " << Describe(d) << "\n";
    }
    return out.str();
}

std::string MessageRecorder::Dump() const { return Describe(m_log); }

bool MessageRecorder::Fits(const Expect& e, const Delivered& d) const
{
    // A call matches only a call with the same role, method and args. A message expectation never
    // fits a call row, and a call expectation never fits a message.
    if (!e.method.empty() || d.IsCall()) {
        return e.method == d.method && e.role == d.role && e.args == d.args;
    }
    if (e.role != Role(d.hwnd) || e.message != d.message || e.delivery != d.delivery ||
        (e.wParam && *e.wParam != d.wParam) || (e.lParam && *e.lParam != d.lParam)) {
        return false;
    }
    // Each wanted detail must be present with an equal value. Details the delivery has but the
    // expectation does not name are ignored.
    return std::all_of(e.details.begin(), e.details.end(), [&d](const auto& wanted) {
        return d.DetailOf(wanted.first) == wanted.second;
    });
}

std::vector<Delivered> MessageRecorder::Deliveries(const std::string& role, const std::vector<UINT>& messages) const
{
    std::vector<Delivered> chosen;
    for (const Delivered& d : m_log) {
        if (d.IsCall() || d.delivery == MessageDelivery::Default || Role(d.hwnd) != role) {
            continue;
        }
        // An empty message list selects every sent or posted delivery for the role.
        if (messages.empty() || std::find(messages.begin(), messages.end(), d.message) != messages.end()) {
            chosen.push_back(d);
        }
    }
    return chosen;
}

std::vector<Delivered> MessageRecorder::Calls(const std::vector<std::string>& roles) const
{
    std::vector<Delivered> chosen;
    for (const Delivered& d : m_log) {
        // An empty role list selects every call.
        if (d.IsCall() && (roles.empty() || std::find(roles.begin(), roles.end(), d.role) != roles.end())) {
            chosen.push_back(d);
        }
    }
    return chosen;
}

std::vector<Delivered> MessageRecorder::CallsExcept(const std::vector<std::string>& roles) const
{
    std::vector<Delivered> chosen;
    for (const Delivered& d : m_log) {
        if (d.IsCall() && std::find(roles.begin(), roles.end(), d.role) == roles.end()) {
            chosen.push_back(d);
        }
    }
    return chosen;
}

int MessageRecorder::CountOf(const Expect& expected) const
{
    // This counts across the whole log, including default rows and ignored messages that Matches
    // would filter out.
    return static_cast<int>(
        std::count_if(m_log.begin(), m_log.end(), [&](const Delivered& d) { return Fits(expected, d); }));
}

::testing::AssertionResult MessageRecorder::Matches(const std::vector<Expect>& expected) const
{
    // Calls are always kept. Default rows are dropped when SkipDefaults is set, and the ignored
    // set applies only while no Only set is in force.
    std::vector<Delivered> actual;
    for (const Delivered& d : m_log) {
        if (d.IsCall()) {
            actual.push_back(d);
            continue;
        }
        if (m_skipDefaults && d.delivery == MessageDelivery::Default) {
            continue;
        }
        if (!m_only.empty() && m_only.count(d.message) == 0) {
            continue;
        }
        if (m_only.empty() && m_ignored.count(d.message) != 0) {
            continue;
        }
        actual.push_back(d);
    }
    return Matches(expected, actual);
}

::testing::AssertionResult MessageRecorder::Matches(const std::vector<Expect>& expected,
                                                    const std::vector<Delivered>& actual) const
{
    size_t a = 0;
    bool ok = true;
    // Matching is greedy and in order. A required expectation that fails at the current row ends
    // the match. A failing optional one is skipped without using a row. Example: expected {A, B
    // optional, C} against actual {A, C} succeeds.
    for (const Expect& e : expected) {
        if (a < actual.size() && Fits(e, actual[a])) {
            ++a;
        } else if (!e.optional) {
            ok = false;
            break;
        }
    }
    // Every actual row must be used up, so extra deliveries after the last expectation fail the
    // match.
    if (ok && a == actual.size()) {
        return ::testing::AssertionSuccess();
    }
    std::ostringstream out;
    out << "sequence differs\n";
    // Long call rows widen the left column rather than being cut.
    const auto side = [&out](std::string left, const std::string& right) {
        // The left column is at least 60 characters wide and grows to fit longer text.
        left.resize(std::max<size_t>(left.size(), 60), ' ');
        out << "  " << left << " | " << right << "\n";
    };
    side("expected", "actual");
    // Rows are paired by index, not by how they matched, so after a skipped optional expectation
    // the two columns are offset by one.
    const size_t rows = std::max(expected.size(), actual.size());
    for (size_t i = 0; i < rows; ++i) {
        side(i < expected.size() ? Describe(expected[i]) : std::string(),
             i < actual.size() ? Describe(actual[i]) : std::string());
    }
    return ::testing::AssertionFailure() << out.str();
}

COLORREF PixelAt(HWND top, int x, int y)
{
    const GdiSurface s = GetWindowSurface(top);
    EXPECT_TRUE(x >= 0 && y >= 0 && x < s.width && y < s.height);
    // The pixel is decoded the same way as in the menu test: red from bits 16–23, green from bits
    // 8–15, blue from bits 0–7.
    const uint32_t bgra = s.pixels[static_cast<size_t>(y) * static_cast<size_t>(s.stride) + static_cast<size_t>(x)];
    return RGB(static_cast<BYTE>((bgra >> 16) & 0xFF), static_cast<BYTE>((bgra >> 8) & 0xFF),
               static_cast<BYTE>(bgra & 0xFF));
}

void WindowTest::SetUp()
{
    ClearHandlers();
    ResetWindowSystem(1024, 768);
    RegisterTestClass();
    // The recorder is attached last, after the reset and class registration.
    recorder.Attach();
}

void WindowTest::TearDown()
{
    // The spy and the idle script are removed before the reset, so neither runs while the window
    // system is reset.
    SetMessageSpy(nullptr);
    SetIdleScript(nullptr);
    ResetWindowSystem(1024, 768);
    ClearHandlers();
}

HWND WindowTest::MakeTopLevel(const char* role, DWORD style, RECT r, DWORD exStyle, HWND owner)
{
    // The rect is turned into position plus width and height. The role is both the window text and
    // the recorder's name.
    HWND hwnd = CreateWindowExA(exStyle, kTestClass, role, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                owner, nullptr, nullptr, nullptr);
    recorder.Name(hwnd, role);
    return hwnd;
}

HWND WindowTest::MakeChild(const char* role, HWND parent, RECT r, DWORD style, int id)
{
    HWND hwnd = CreateWindowExA(0, kTestClass, role, style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    recorder.Name(hwnd, role);
    return hwnd;
}

} // namespace nuvex::user::testing
