// The parts of the machine a test may lack: which a run's list requires,
// and a test that finds one missing fails where the run requires it.
#include "platform/base/tests/machine_parts.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using nuvex::testing::MachinePart;
using nuvex::testing::RunRequires;

// Each row passes its own list, so RunRequires never reads the environment here. The rows pin
// whole-name matching: "xvf" and "xvfb-extra" fail because the token's length must equal the
// name's, and in " opengl , decimal-comma-locale " the empty tokens between separators match
// nothing.
TEST(MachineParts, ARunRequiresTheWholeNamesOfItsList)
{
    struct Case {
        const char* name;
        const char* list;
        MachinePart part;
        bool required;
    };
    const Case kCases[] = {
        {"no list", nullptr, MachinePart::Xvfb, false},
        {"empty list", "", MachinePart::Xvfb, false},
        {"alone", "xvfb", MachinePart::Xvfb, true},
        {"among blanks", "opengl xvfb openbox", MachinePart::Xvfb, true},
        {"among commas", "opengl,mount", MachinePart::Mount, true},
        {"blanks and commas", " opengl , decimal-comma-locale ", MachinePart::DecimalCommaLocale, true},
        {"last", "xvfb openbox", MachinePart::Openbox, true},
        {"not listed", "xvfb openbox", MachinePart::OpenGl, false},
        {"a longer name", "xvfb-extra", MachinePart::Xvfb, false},
        {"a shorter name", "xvf", MachinePart::Xvfb, false},
        {"a name that holds another", "ordinary-user", MachinePart::Mount, false},
    };
    for (const Case& c : kCases) {
        // Names the row in any failure, since all rows share one expectation.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunRequires(c.part, c.list), c.required);
    }
}

// Restores NUVEX_TEST_REQUIRES when the test ends.
class RequiredParts {
public:
    // Copies the previous value before setenv, which may overwrite or free the storage that getenv
    // returned.
    explicit RequiredParts(const char* list)
    {
        if (const char* before = std::getenv("NUVEX_TEST_REQUIRES")) {
            m_before = before;
        }
        ::setenv("NUVEX_TEST_REQUIRES", list, 1);
    }
    // Unsets the variable when it had no value before, rather than leaving it set to an empty
    // list.
    ~RequiredParts()
    {
        if (m_before) {
            ::setenv("NUVEX_TEST_REQUIRES", m_before->c_str(), 1);
        } else {
            ::unsetenv("NUVEX_TEST_REQUIRES");
        }
    }

private:
    // Empty means the variable was unset, which is distinct from set to an empty text.
    std::optional<std::string> m_before;
};

// GTEST_FAIL and GTEST_SKIP return from the function they are in, so the macro gets a void
// function of its own that EXPECT_FATAL_FAILURE can run.
void EndForWantOfXvfb() { NUVEX_SKIP_WITHOUT(MachinePart::Xvfb, "planted: Xvfb is not installed"); }

// With "opengl xvfb" in force, RunRequires finds xvfb, so the macro fails instead of skipping.
// Each check runs it once and catches the failure, so the test itself passes; one check looks for
// the part's name, the other for the why.
TEST(MachineParts, AMissingPartTheRunRequiresFailsTheTestNamingIt)
{
    RequiredParts required("opengl xvfb");
    EXPECT_FATAL_FAILURE(EndForWantOfXvfb(), "this run requires xvfb");
    EXPECT_FATAL_FAILURE(EndForWantOfXvfb(), "planted: Xvfb is not installed");
}

// Checks the text directly, as a skip here would end this test.
TEST(MachineParts, ASkipsMessageNamesThePartItLacks)
{
    EXPECT_EQ(nuvex::testing::WithoutText(MachinePart::DecimalCommaLocale, "no locale"),
              "[without decimal-comma-locale] no locale");
}

} // namespace
