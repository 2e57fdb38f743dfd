// The X drag source of the drop tests: the drag-and-drop protocol's client
// messages and the selection that carries the files.
#include "platform/display/sdl/tests/xdnd_source.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <utility>

#include "platform/display/sdl/sdl_display.h"

namespace nuvex::testing {

namespace {

// Goes in bits 24 to 31 of XdndEnter's second long, as 5 << 24.
constexpr long kProtocolVersion = 5;

Display* X(void* display) { return static_cast<Display*>(display); }

// With only_if_exists False, the atom is created if the server does not know it yet, so the result
// is never None.
Atom AtomOf(void* display, const char* name) { return XInternAtom(X(display), name, False); }

// "file:///a/b.nvx\r\n" for each file, as a file manager offers them.
std::string UriList(const std::vector<std::string>& files)
{
    std::string list;
    for (const std::string& file : files) {
        list += "file://" + file + "\r\n";
    }
    return list;
}

} // namespace

// The source uses its own connection. When the server cannot be reached, m_failure is set and
// m_display stays null, and Begin and Advance both check for that before doing anything.
XdndSource::XdndSource(const std::string& display)
{
    m_display = XOpenDisplay(display.c_str());
    if (m_display == nullptr) {
        m_failure = "the X server " + display + " cannot be reached";
        return;
    }
    const ::Window root = DefaultRootWindow(X(m_display));
    // The 1x1 window off the screen at (-10, -10) owns the selection and names the source in every
    // message.
    m_source = XCreateSimpleWindow(X(m_display), root, -10, -10, 1, 1, 0, 0, 0);
    XFlush(X(m_display));
}

XdndSource::~XdndSource()
{
    if (m_display != nullptr) {
        if (m_source != 0) {
            XDestroyWindow(X(m_display), m_source);
        }
        XCloseDisplay(X(m_display));
    }
}

// Sends a format-32 client message with five longs to m_target with no event mask, so it goes to
// the client that made the window. The flush hands it to the server at once, without waiting for a
// later request.
void XdndSource::SendToTarget(unsigned long type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = X(m_display);
    event.xclient.window = m_target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(X(m_display), m_target, False, NoEventMask, &event);
    XFlush(X(m_display));
}

// Begin must succeed before Advance is polled. It finds the top-level's X window through SDL,
// checks that the window takes drops, takes XdndSelection, and sends Enter and then Position,
// leaving the state Offered.
bool XdndSource::Begin(HWND topLevel, POINT screen, std::vector<std::string> files)
{
    if (m_display == nullptr) {
        return false;
    }
    SDL_Window* window = SDL_GetWindowFromID(SdlWindowId(topLevel));
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) == SDL_FALSE || info.subsystem != SDL_SYSWM_X11) {
        m_failure = "the window has no X window";
        return false;
    }
    m_target = info.info.x11.window;
    // The target must say it takes drops.
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Only the property's first long is read. Any value counts as taking drops, and its version is
    // not compared with kProtocolVersion.
    const bool aware = XGetWindowProperty(X(m_display), m_target, AtomOf(m_display, "XdndAware"), 0, 1, False,
                                          AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
                       count > 0;
    // Xlib may return data even when the property is empty, so it is freed whatever the result.
    if (data != nullptr) {
        XFree(data);
    }
    if (!aware) {
        m_failure = "the window does not take drops (no XdndAware)";
        return false;
    }
    m_files = std::move(files);
    m_point = screen;
    XSetSelectionOwner(X(m_display), AtomOf(m_display, "XdndSelection"), m_source, CurrentTime);
    const long source = static_cast<long>(m_source);
    // The second long carries only the version, with the more-than-three-types bit clear. The
    // third long carries the one type offered, text/uri-list.
    SendToTarget(AtomOf(m_display, "XdndEnter"), source, kProtocolVersion << 24,
                 static_cast<long>(AtomOf(m_display, "text/uri-list")), None, None);
    // The point packs x in the high 16 bits and y in the low 16 bits. For (300, 200) that is (300
    // << 16) | 200, which is 0x012C00C8.
    SendToTarget(AtomOf(m_display, "XdndPosition"), source, 0, (screen.x << 16) | (screen.y & 0xFFFF), CurrentTime,
                 static_cast<long>(AtomOf(m_display, "XdndActionCopy")));
    m_state = State::Offered;
    return true;
}

// A reply with property None refuses the request. That happens for any target other than
// text/uri-list, and when the requestor named no property. m_delivered is set only when the list
// was written.
void XdndSource::Answer(void* request)
{
    const XSelectionRequestEvent& asked = *static_cast<XSelectionRequestEvent*>(request);
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = asked.display;
    reply.xselection.requestor = asked.requestor;
    reply.xselection.selection = asked.selection;
    reply.xselection.target = asked.target;
    reply.xselection.time = asked.time;
    reply.xselection.property = None;
    if (asked.target == AtomOf(m_display, "text/uri-list") && asked.property != None) {
        const std::string list = UriList(m_files);
        // The whole list goes into one 8-bit property, replacing what was there.
        XChangeProperty(X(m_display), asked.requestor, asked.property, asked.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
        reply.xselection.property = asked.property;
        m_delivered = true;
    }
    XSendEvent(X(m_display), asked.requestor, False, NoEventMask, &reply);
    XFlush(X(m_display));
}

// Drains the queued events without blocking and answers selection requests in any state. It
// returns true once the drag has ended, either Finished or Refused.
bool XdndSource::Advance()
{
    if (m_display == nullptr) {
        return false;
    }
    while (XPending(X(m_display)) > 0) {
        XEvent event{};
        XNextEvent(X(m_display), &event);
        if (event.type == SelectionRequest) {
            Answer(&event.xselectionrequest);
            continue;
        }
        if (event.type != ClientMessage) {
            continue;
        }
        const Atom type = event.xclient.message_type;
        if (type == AtomOf(m_display, "XdndStatus") && m_state == State::Offered) {
            // Bit 0 of XdndStatus's second long tells whether the target accepts. Only the first
            // status while Offered is acted on, and later ones are ignored because the state has
            // moved on.
            m_accepted = (event.xclient.data.l[1] & 1) != 0;
            if (m_accepted) {
                SendToTarget(AtomOf(m_display, "XdndDrop"), static_cast<long>(m_source), 0, CurrentTime, 0, 0);
                m_state = State::Dropped;
            } else {
                SendToTarget(AtomOf(m_display, "XdndLeave"), static_cast<long>(m_source), 0, 0, 0, 0);
                m_state = State::Refused;
            }
        } else if (type == AtomOf(m_display, "XdndFinished") && m_state == State::Dropped) {
            // XdndFinished counts only after a drop was sent. Before that it is ignored.
            m_state = State::Finished;
        }
    }
    return m_state == State::Finished || m_state == State::Refused;
}

} // namespace nuvex::testing
