// The settings file's reader and writers report what failed as codes of the
// kernel catalogue, with the line or the system's reason, and a failed
// write or copy leaves every file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/file_error.h"
#include "platform/kernel/registry_store.h"
#include "platform/kernel/tests/kernel_test_support.h"

namespace {

RegistryTree OneValue()
{
    RegistryTree tree;
    tree.Root(RegistryRoot::CurrentUser).Child("Kept").values["v"].text = "new";
    return tree;
}

} // namespace

TEST(RegistryStore, EachLeftOutLineIsReportedByLineAndCode)
{
    struct Expected {
        size_t line;
        ErrorCode code;
    };
    struct Case {
        const char* name;
        std::string text;
        std::vector<Expected> problems;
    };
    const Case kCases[] = {
        {"clean", "# nuvex registry 1\n[HKEY_CURRENT_USER\\A]\n\"v\"=sz:\"x\"\n", {}},
        {"bad_value", "[HKEY_CURRENT_USER\\A]\n\"v\"=sz:\"x\"\n\"w\"=dword:12\n",
         {{3, KernelError::SettingsValueUnreadable}}},
        {"value_before_key", "\"v\"=sz:\"x\"\n[HKEY_CURRENT_USER\\A]\n",
         {{1, KernelError::SettingsValueWithoutKey}}},
        // The values under a refused header are told once, with the header.
        {"unknown_root", "[HKEY_NOWHERE\\A]\n\"v\"=sz:\"x\"\n\"w\"=sz:\"y\"\n",
         {{1, KernelError::SettingsHeaderUnreadable}}},
        // An editor's byte-order mark is no value before a key.
        {"byte_order_mark", "\xEF\xBB\xBF[HKEY_CURRENT_USER\\A]\n\"v\"=sz:\"x\"\n", {}},
        // Read as text the line would end at the NUL.
        {"nul_byte", std::string("[HKEY_CURRENT_USER\\A]\n\"v\"=sz:\"Power\0Control\"\n\"w\"=sz:\"y\"\n", 56),
         {{2, FileError::NulByte}}},
        {"crlf_and_cut_header", "[HKEY_CURRENT_USER\\A]\r\n\"v\"=sz:\"x\"\r\n[HKEY_CURRENT_USER\\B\r\n\"w\"=sz:\"y\"\r\n",
         {{3, KernelError::SettingsHeaderUnreadable}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<RegistryReadProblem> problems;
        (void)ReadRegistryText(c.text, &problems);
        ASSERT_EQ(problems.size(), c.problems.size());
        for (size_t i = 0; i < problems.size(); ++i) {
            EXPECT_EQ(problems[i].line, c.problems[i].line);
            EXPECT_EQ(problems[i].error.code, c.problems[i].code);
        }
    }
}

TEST(RegistryStore, AFailedWriteNamesTheReasonAndChangesNoFile)
{
    TempFolder folder;
    folder.Write("old/registry", "# nuvex registry 1\n[HKEY_CURRENT_USER\\Old]\n");
    folder.Write("blocker", "a file where a folder is expected");
    std::filesystem::create_directories(folder / "folder_target/registry");
    struct Case {
        const char* name;
        std::string target;
        ErrorCode code;
        const char* reason;
    };
    const Case kCases[] = {
        {"folder_is_a_file", folder / "blocker/registry", KernelError::SettingsFolderUnusable, "Not a directory"},
        {"folder_in_the_files_place", folder / "folder_target/registry", FileError::IsFolder, ""},
    };
    const auto before = FolderContents(folder.Path());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Status status = SaveRegistryFile(c.target, OneValue());
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error().code, c.code);
        EXPECT_EQ(status.error().context, c.reason);
    }
    // Nothing changed, nothing temporary is left behind by the failures.
    EXPECT_EQ(FolderContents(folder.Path()), before);
}
