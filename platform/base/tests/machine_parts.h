// The parts of the machine a test may find missing (OpenGL, the virtual X
// server, a second user, ...), and what a test does without one: in a
// developer's run it skips, saying which part it lacks; in a run that
// requires the part (CI, whose set-up provides it) it fails, naming it.
//
// A run requires the parts that NUVEX_TEST_REQUIRES names, separated by
// blanks or commas ("opengl xvfb openbox"); tools/test.sh names every part
// its set-up provides. A skip's message starts with "[without <part>]",
// by which tools/judge_tests.sh tells a skip the run allows from one it
// does not.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace nuvex::testing {

enum class MachinePart : uint8_t {
    OpenGl,             // an OpenGL context through EGL (Mesa's software driver will do)
    Xvfb,               // the virtual X server
    Openbox,            // the window manager of the desktop tests
    XTest,              // the X test extension's library, which times a person's presses
    DecimalCommaLocale, // a locale that writes 1,5 (de_DE.UTF-8)
    OrdinaryUser,       // a second user the tests running as root can switch to
    Mount,              // a file system the test may mount (a full disk of its own)
};

// The name a run's list and a skip's message give the part.
inline const char* NameOf(MachinePart part)
{
    switch (part) {
    case MachinePart::OpenGl:
        return "opengl";
    case MachinePart::Xvfb:
        return "xvfb";
    case MachinePart::Openbox:
        return "openbox";
    case MachinePart::XTest:
        return "xtest";
    case MachinePart::DecimalCommaLocale:
        return "decimal-comma-locale";
    case MachinePart::OrdinaryUser:
        return "ordinary-user";
    case MachinePart::Mount:
        return "mount";
    }
    return "?";
}

// Whether the run's list (NUVEX_TEST_REQUIRES unless given) names `part`.
inline bool RunRequires(MachinePart part, const char* list = std::getenv("NUVEX_TEST_REQUIRES"))
{
    if (list == nullptr) {
        return false;
    }
    const std::string names = list;
    const std::string name = NameOf(part);
    size_t start = 0;
    while (start < names.size()) {
        const size_t end = names.find_first_of(" ,\t", start);
        const size_t stop = end == std::string::npos ? names.size() : end;
        if (names.compare(start, stop - start, name) == 0 && stop - start == name.size()) {
            return true;
        }
        start = stop + 1;
    }
    return false;
}

// The message of a test that cannot run without `part`: the marker, then why.
inline std::string WithoutText(MachinePart part, const std::string& why)
{
    return std::string("[without ") + NameOf(part) + "] " + why;
}

// The message of a run that requires `part` and did not find it.
inline std::string RequiredText(MachinePart part, const std::string& why)
{
    return std::string("this run requires ") + NameOf(part) +
           " (NUVEX_TEST_REQUIRES, which tools/test.sh sets to what its set-up provides), and the test did not "
           "find it: " + why;
}

} // namespace nuvex::testing

// Ends the test for want of `part` (`why` says what was missing): a failure
// naming the part where the run requires it, else a skip.
#define NUVEX_SKIP_WITHOUT(part, why)                                                                    \
    do {                                                                                                 \
        const std::string nuvexWhy_ = (why);                                                             \
        if (::nuvex::testing::RunRequires(part)) {                                                       \
            GTEST_FAIL() << ::nuvex::testing::RequiredText(part, nuvexWhy_);                             \
        }                                                                                                \
        GTEST_SKIP() << ::nuvex::testing::WithoutText(part, nuvexWhy_);                                  \
    } while (false)
