// The shared error model: codes of two catalogues never compare equal, the
// context grows outward as an error passes up, and the text a person reads
// carries the message and every place the error passed.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/base/result.h"

namespace {

enum class FirstError { Missing = 1, Garbage = 2 };
enum class SecondError { Missing = 1 };

const char* FirstMessage(int code) { return code == 1 ? "the file is missing" : "the file is garbage"; }
const char* SecondMessage(int) { return "the store is missing"; }
const ErrorCatalogue kFirst{"first file", FirstMessage};
const ErrorCatalogue kSecond{"second store", SecondMessage};

const ErrorCatalogue& CatalogueOf(FirstError) { return kFirst; }
const ErrorCatalogue& CatalogueOf(SecondError) { return kSecond; }

Status ReadLine(int line) { return Error{FirstError::Garbage, "line " + std::to_string(line)}; }

Status ReadFile()
{
    TRY(ReadLine(7));
    return Ok{};
}

TEST(ResultTest, CodesCompareByCatalogueAndValue)
{
    const ErrorCode first = FirstError::Missing;
    EXPECT_EQ(first, FirstError::Missing);
    EXPECT_NE(first, FirstError::Garbage);
    EXPECT_NE(first, ErrorCode(SecondError::Missing)); // same value, other module
    EXPECT_STREQ(first.Message(), "the file is missing");
    std::ostringstream printed;
    printed << first;
    EXPECT_EQ(printed.str(), "first file 1: the file is missing");
}

TEST(ResultTest, TryPassesTheErrorUpWithEachPlace)
{
    const Status status = ReadFile();
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().code, FirstError::Garbage);
    EXPECT_EQ(status.error().context, "ReadFile: line 7");
    EXPECT_EQ(ErrorText(status.error()), "the file is garbage (ReadFile: line 7)");
    EXPECT_EQ(ErrorText(Error{SecondError::Missing, ""}), "the store is missing");
}

TEST(ResultTest, AValueIsKept)
{
    const Result<int> result = 42;
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), 42);
}

} // namespace
