// The add-in's language file, read by the one language table the host reads
// its own with (objectmodel/language_table.h, tested there).
#include <gtest/gtest.h>

#include "objectmodel/language_table.h"
#include "addins/milling/core/tests/strimo_test_support.h"

namespace {

TEST(LanguageTable, TheShippedFileHoldsTheAddinsTexts)
{
    CLanguageTable table;
    ASSERT_TRUE(table.Load(SourcePath("resources/Language/strimo.txt").c_str(), FALSE));
    EXPECT_TRUE(table.TakeProblems().empty());
    EXPECT_STREQ(table.GetStaticText(15001, ""), "Workshop");
    EXPECT_STREQ(table.GetStaticText(20006, ""), "Pocket milling");
    EXPECT_STREQ(table.GetMenuItemText(98, ""), "Manufacturing");
    EXPECT_STREQ(table.GetStaticText(20064, ""), "Number: ");
    EXPECT_FALSE(table.Load(SourcePath("resources/Language/none.txt").c_str(), FALSE));
}

} // namespace
