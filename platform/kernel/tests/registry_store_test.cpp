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

#include "platform/kernel/registry_store.h"
#include "platform/kernel/tests/kernel_test_support.h"

namespace {

std::optional<std::string> BytesOf(const std::string& path)
{
    if (!std::filesystem::is_regular_file(path)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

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
        KernelError code;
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
            EXPECT_EQ(problems[i].error.code, ErrorCode(c.problems[i].code));
        }
    }
}

TEST(RegistryStore, AFailedWriteOrCopyNamesTheStepAndTheReasonAndChangesNoFile)
{
    TempFolder folder;
    folder.Write("old/registry", "# nuvex registry 1\n[HKEY_CURRENT_USER\\Old]\n");
    folder.Write("blocker", "a file where a folder is expected");
    std::filesystem::create_directories(folder / "folder_target/registry");
    std::filesystem::create_directories(folder / "aside_is_folder.bad");
    struct Case {
        const char* name;
        // Writes the tree to `target`, or copies `source` aside to `target`.
        bool copy;
        std::string source;
        std::string target;
        KernelError code;
        const char* reason;
    };
    const Case kCases[] = {
        {"folder_is_a_file", false, "", folder / "blocker/registry", KernelError::SettingsFolderUnusable,
         "Not a directory"},
        {"folder_in_the_files_place", false, "", folder / "folder_target/registry",
         KernelError::SettingsReplaceFailed, "Is a directory"},
        {"copy_of_a_missing_file", true, folder / "missing", folder / "missing.bad",
         KernelError::SettingsKeepAsideFailed, "No such file or directory"},
        {"copy_onto_a_folder", true, folder / "old/registry", folder / "aside_is_folder.bad",
         KernelError::SettingsKeepAsideFailed, "Is a directory"},
        {"copy_under_a_file", true, folder / "old/registry", folder / "blocker/registry.bad",
         KernelError::SettingsKeepAsideFailed, "Not a directory"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> sourceBefore = BytesOf(c.source);
        const std::optional<std::string> targetBefore = BytesOf(c.target);
        const Status status = c.copy ? KeepRegistryFileAside(c.source, c.target) : SaveRegistryFile(c.target, OneValue());
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error().code, ErrorCode(c.code));
        EXPECT_EQ(status.error().context, c.reason);
        EXPECT_EQ(BytesOf(c.source), sourceBefore);
        EXPECT_EQ(BytesOf(c.target), targetBefore);
        EXPECT_EQ(BytesOf(folder / "old/registry"), "# nuvex registry 1\n[HKEY_CURRENT_USER\\Old]\n");
    }
    // Nothing temporary is left behind by the failures.
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
        entries.push_back(std::filesystem::relative(entry.path(), folder.Path()).string());
    }
    std::sort(entries.begin(), entries.end());
    const std::vector<std::string> kExpected = {"aside_is_folder.bad", "blocker", "folder_target",
                                                "folder_target/registry", "old", "old/registry"};
    EXPECT_EQ(entries, kExpected);
}
