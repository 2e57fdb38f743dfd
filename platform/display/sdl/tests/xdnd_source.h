// A person's drag of files from another program onto one of ours, on the
// virtual X server: the test plays the other program, an X drag source that
// speaks the desktop's drag-and-drop protocol (XdndEnter, XdndPosition and
// XdndDrop as client messages to the target's X window, the XdndSelection
// answered with the files as a text/uri-list), so that the program gets the
// drop the way it gets one from a file manager.
//
// The target answers from the program's own event loop, so the source does
// not wait: Begin sends the first messages and Advance, called from the
// test's steps, answers what has come back until the target has finished.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace nuvex::testing {

class XdndSource {
public:
    // Connects to the X server `display` ("" when it cannot).
    explicit XdndSource(const std::string& display);
    ~XdndSource();
    XdndSource(const XdndSource&) = delete;
    XdndSource& operator=(const XdndSource&) = delete;

    // Starts a drag of `files` (absolute paths) over the X window that
    // shows `topLevel`, at `screen` (the pointer should already be there):
    // XdndEnter and XdndPosition. False with the reason in Failure().
    bool Begin(HWND topLevel, POINT screen, std::vector<std::string> files);
    // Answers the target: its status (a drop when it accepts, a leave when
    // it refuses), its request for the files, its finish. True once the
    // target has finished with the drop, or refused it (see Accepted()).
    bool Advance();
    bool Accepted() const { return m_accepted; }
    // Whether the target asked for the files and got them.
    bool Delivered() const { return m_delivered; }
    const std::string& Failure() const { return m_failure; }

private:
    enum class State { Idle, Offered, Dropped, Finished, Refused };
    void SendToTarget(unsigned long type, long l0, long l1, long l2, long l3, long l4);
    void Answer(void* request);

    void* m_display = nullptr; // Display*
    unsigned long m_source = 0;
    unsigned long m_target = 0;
    POINT m_point{};
    std::vector<std::string> m_files;
    State m_state = State::Idle;
    bool m_accepted = false;
    bool m_delivered = false;
    std::string m_failure;
};

} // namespace nuvex::testing
