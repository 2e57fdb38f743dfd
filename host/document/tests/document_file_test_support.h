// Helpers of the drawing file tests: the records of the fake add-in's
// objects, a small drawing, a close flow that keeps what it is told, and
// the bytes of every file under a folder.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "host/document/nuvex_doc.h"
#include "host/document/tests/document_test_support.h"

// Keeps what the document reports instead of showing it.
class RecordingCloseFlow : public IDocumentCloseFlow {
public:
    BOOL AskToClose(CNuvexDoc&) override { return TRUE; }
    BOOL SaveUnderName(CNuvexDoc&, LPCSTR, BOOL) override { return FALSE; }
    void ReportFileProblem(CNuvexDoc&, const std::string& text) override { reports.push_back(text); }
    std::vector<std::string> reports;
};

inline std::string TestRecord(const std::string& data, int32_t children = 0, const std::string& childBytes = {})
{
    return Record(kTestAddinClsid, kTestObjectIid, data) + I32(children) + childBytes;
}

inline std::string ChildRecord(const std::string& data) { return Record(kTestAddinClsid, kTestChildIid, data); }

// A drawing of three objects, the middle one with a child.
inline std::string ThreeObjects()
{
    return I32(3) + TestRecord("first") + TestRecord("second", 1, ChildRecord("child")) + TestRecord("third");
}

inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The names and bytes of every file under a folder, hidden ones included
// (folders as "<dir>", links as "-> target", pipes as "<other>").
inline std::map<std::string, std::string> FolderContents(const std::string& folder)
{
    std::map<std::string, std::string> contents;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::filesystem::directory_entry& entry = *it;
        const std::string name = entry.path().lexically_relative(folder).string();
        contents[name] = entry.is_symlink()        ? "-> " + std::filesystem::read_symlink(entry.path()).string()
                         : entry.is_directory()    ? "<dir>"
                         : entry.is_regular_file() ? ReadFileBytes(entry.path().string())
                                                   : "<other>";
    }
    return contents;
}
