// The guards of entry points: what a body throws becomes the failure the
// caller understands, with a trace line naming the entry point.
#include "platform/base/boundary.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

TEST(Boundary, ExceptionsBecomeFailureCodesWithATraceLine)
{
    struct Case {
        const char* name;
        std::function<HRESULT()> body;
        HRESULT expected;
        const char* traced; // empty: nothing traced
    };
    // Each row gives a body, the code GuardedCall must answer, and part of the expected trace
    // line; the first two return normally and must leave stderr empty.
    const Case kCases[] = {
        {"answers_its_own_code", [] { return E_INVALIDARG; }, E_INVALIDARG, ""},
        {"success", [] { return S_FALSE; }, S_FALSE, ""},
        {"allocation", []() -> HRESULT { throw std::bad_alloc(); }, E_OUTOFMEMORY, "ITest::Call ran out of memory"},
        {"container", []() -> HRESULT { return std::vector<int>().at(3); }, E_UNEXPECTED, "ITest::Call threw \""},
        {"string", []() -> HRESULT { return std::string("ab").substr(5).empty() ? S_OK : S_FALSE; }, E_UNEXPECTED,
         "ITest::Call threw"},
        {"not_an_exception_class", []() -> HRESULT { throw 7; }, E_UNEXPECTED, "exception of unknown type"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        const HRESULT result = GuardedCall("ITest::Call", c.body);
        const std::string trace = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.expected) << HresultText(result);
        // An empty traced text means the body returned normally and nothing may have been written.
        if (c.traced[0] == '\0') {
            EXPECT_EQ(trace, "");
        } else {
            EXPECT_NE(trace.find(c.traced), std::string::npos) << trace;
        }
    }
}

TEST(Boundary, OtherAnswersGiveTheCallersFailureValue)
{
    ::testing::internal::CaptureStderr();
    // Guarded answers the given failure value on a throw and the body's own value otherwise.
    EXPECT_EQ(Guarded("a callback", 0, []() -> int { throw std::runtime_error("no"); }), 0);
    EXPECT_EQ(Guarded("a callback", -1, [] { return 5; }), 5);
    bool ran = false;
    // The body runs up to its throw, and GuardedVoid swallows the exception after tracing it.
    GuardedVoid("a notification", [&] {
        ran = true;
        throw std::logic_error("late");
    });
    const std::string trace = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ran);
    EXPECT_NE(trace.find("a callback threw \"no\""), std::string::npos) << trace;
    EXPECT_NE(trace.find("a notification threw \"late\""), std::string::npos) << trace;
    EXPECT_EQ(HresultText(E_FAIL), "0x80004005");
}
