// Path text conversions between the system's form and the disk's.
#include "platform/kernel/path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

// Only ASCII A to Z fold. Other bytes, including each byte of a UTF-8 sequence, compare exactly.
char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool Exists(const std::string& path)
{
    struct stat info {};
    // lstat does not follow a symbolic link, so a link whose target is gone still counts as
    // existing.
    return ::lstat(path.c_str(), &info) == 0;
}

// Empty components vanish and the leading slash is not kept, so "/a//b/" gives {"a", "b"}. Callers
// must track whether the path was absolute themselves.
std::vector<std::string> SplitComponents(std::string_view path)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '/') {
            if (!current.empty()) {
                parts.push_back(current);
                current.clear();
            }
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        parts.push_back(current);
    }
    return parts;
}

// The entries of `folder` equal to `name` ignoring case, in the order the
// folder lists them.
std::vector<std::string> EntriesIgnoringCase(const std::string& folder, const std::string& name)
{
    std::vector<std::string> found;
    // An empty folder means the current directory. A folder that cannot be opened yields no
    // entries rather than an error.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return found;
    }
    while (const dirent* entry = ::readdir(dir)) {
        // readdir also lists "." and "..", but they match only a name that differs from them in
        // length or letters alone, which is none.
        if (EqualsIgnoringCase(entry->d_name, name)) {
            found.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    return found;
}

// The one entry of `folder` equal to `name` ignoring case; empty when there
// is none or more than one (then the written name is kept).
std::string FindEntryIgnoringCase(const std::string& folder, const std::string& name)
{
    const std::vector<std::string> found = EntriesIgnoringCase(folder, name);
    // With both "Readme" and "README" present for "readme", neither is chosen, so the caller keeps
    // the name as written.
    return found.size() == 1 ? found.front() : std::string();
}

} // namespace

std::string NativePath(std::string_view path)
{
    std::string result(path);
    for (char& c : result) {
        if (c == '\\') {
            c = '/';
        }
    }
    return result;
}

std::string SharedLibraryName(std::string_view name)
{
    constexpr std::string_view kDll = ".dll";
    // Both separators are searched, so "C:\dir\x.dll" finds "x.dll" as its last component.
    const size_t slash = name.find_last_of("/\\");
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    if (last.size() >= kDll.size() && EqualsIgnoringCase(last.substr(last.size() - kDll.size()), kDll)) {
        // The ending's length is cut from the whole name, so the folder part stays as given:
        // "dir\Lib.DLL" becomes "dir\Lib.so".
        return std::string(name.substr(0, name.size() - kDll.size())) + ".so";
    }
    return std::string(name);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) {
            return false;
        }
    }
    return true;
}

bool MatchesWildcard(std::string_view pattern, std::string_view name)
{
    // "*.*" is the system's way of saying "every name", dot or not.
    if (pattern == "*.*") {
        pattern = "*";
    }
    // Iterative matcher with one back-tracking point per "*": linear in
    // practice and never recursive, whatever the pattern.
    size_t p = 0;
    size_t n = 0;
    size_t starPattern = std::string_view::npos;
    size_t starName = 0;
    // Trace of "*.txt" against "notes.TXT". The star at p=0 is remembered and p becomes 1. Each
    // mismatch of '.' retries with starName one further, until n=5 meets '.'. Then "txt" matches
    // "TXT" folded, n reaches 9 and p reaches 5, which is the pattern's size, so the result is
    // true.
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
            ++p;
            ++n;
        } else if (starPattern != std::string_view::npos) {
            // The last star swallows one more character of the name, and matching restarts just
            // after that star.
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Stars left at the end match an empty rest, so "abc*" matches "abc".
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

std::string ResolveExistingPath(std::string_view path)
{
    const std::string native = NativePath(path);
    // An empty path, or one that exists as written, needs no folder scans.
    if (native.empty() || Exists(native)) {
        return native;
    }
    const bool absolute = native.front() == '/';
    std::string result = absolute ? "/" : "";
    bool missing = false;
    for (const std::string& part : SplitComponents(native)) {
        std::string candidate = result + part;
        // After one missing component, the later ones have no folder to be looked up in, so they
        // stay as written. "." and ".." are always kept verbatim.
        if (!missing && !Exists(candidate) && part != "." && part != "..") {
            // result is "" while resolving the first part of a relative path, so the current
            // directory is scanned. For an absolute path it is "/", so the root is scanned.
            const std::string match = FindEntryIgnoringCase(result, part);
            if (!match.empty()) {
                candidate = result + match;
            } else {
                missing = true;
            }
        }
        result = candidate + "/";
    }
    // This drops the slash added after the last part, unless the input ended in "/" or the result
    // is only the root. Example: "Docs\notes.txt" where disk holds "docs/notes.txt" gives
    // "docs/notes.txt".
    if (!result.empty() && native.back() != '/' && result != "/") {
        result.pop_back();
    }
    return result;
}

std::vector<std::string> NamesDifferingInCase(std::string_view path)
{
    const std::string native = NativePath(path);
    const size_t slash = native.find_last_of('/');
    // A slash at position 0 keeps "/" as the folder, so "/Foo" scans the root. A path with no
    // slash scans the current directory.
    const std::string folder = slash == std::string::npos ? std::string() : native.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
    std::vector<std::string> found;
    if (name.empty() || name == "." || name == "..") {
        return found;
    }
    for (std::string& entry : EntriesIgnoringCase(folder, name)) {
        // The exact spelling is dropped so only other spellings remain. They are sorted so the
        // result does not depend on the folder's listing order.
        if (entry != name) {
            found.push_back(std::move(entry));
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string AbsolutePath(std::string_view path)
{
    std::string native = NativePath(path);
    if (native.empty() || native.front() != '/') {
        // The buffer holds 4096 bytes. If getcwd fails, the path stays relative and is only
        // normalised.
        std::vector<char> buffer(4096);
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            native = std::string(buffer.data()) + "/" + native;
        }
    }
    std::vector<std::string> kept;
    for (const std::string& part : SplitComponents(native)) {
        if (part == ".") {
            continue;
        }
        if (part == "..") {
            // A ".." with nothing left to remove is dropped, so "/../a" gives "/a".
            if (!kept.empty()) {
                kept.pop_back();
            }
            continue;
        }
        kept.push_back(part);
    }
    std::string result;
    for (const std::string& part : kept) {
        result += "/" + part;
    }
    // When every component was removed, the result is the root itself.
    return result.empty() ? "/" : result;
}
