// The registry stand-in's tree and its text file.
#include "platform/kernel/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/base/hex.h"
#include "platform/kernel/file_error.h"
#include "platform/kernel/file_read.h"
#include "platform/kernel/file_write.h"

namespace {

// Indexed by the RegistryRoot value, so the order must stay that of the enum and of
// RegistryTree::roots. RegistryRootName and KeyOfHeader both index it, and a header's first name
// must equal one of these texts exactly, letter case included.
constexpr std::string_view kRootNames[kRegistryRootCount] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                                             "HKEY_LOCAL_MACHINE"};
// Written as the first line of every file. On reading it is skipped like any other "#" line, so
// its number is never checked.
constexpr std::string_view kHeaderComment = "# nuvex registry 1";

// Folds ASCII letters only, so bytes of 0x80 and above compare as they are, e.g. "É" in UTF-8
// never matches "é".
char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Lower-case digits for every hex escape and every binary value this file writes.
const char kHexDigits[] = "0123456789abcdef";

// --- writing ---

std::string EscapeKeyName(const std::string& name)
{
    std::string out;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes and DEL are escaped so that a name can never break a line. "\\" is escaped
        // because it separates names in a header, and "%" because it starts an escape. For
        // example, the name "a\b%" is written as "a%5cb%25".
        if (byte < 0x20 || c == '%' || c == ']' || c == '\\' || byte == 0x7F) {
            out += '%';
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

// The inverse of ReadQuoted. It is used for value names and for REG_SZ text, so a name holding "="
// or a quote still parses back whole. For example, a"b is written as "a\"b".
std::string QuoteText(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                out += "\\x";
                out += kHexDigits[byte >> 4];
                out += kHexDigits[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// 42 as REG_DWORD becomes "dword:0000002a". The 16-byte buffer holds the 6-character prefix, 8
// digits and the terminator. Any type other than REG_DWORD and REG_BINARY is written as sz from
// the text field.
std::string ValueText(const RegistryValue& value)
{
    switch (value.type) {
    case REG_DWORD: {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "dword:%08x", static_cast<unsigned>(value.number));
        return buffer;
    }
    case REG_BINARY: {
        std::string out = "binary:";
        for (uint8_t byte : value.bytes) {
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xF];
        }
        return out;
    }
    default:
        return "sz:" + QuoteText(value.text);
    }
}

// Writes the header and then the values, then recurses into each child. The children follow the
// map's case-insensitive order, which keeps the file sorted. Every key gets a header line even
// when it has no values, so empty keys survive a round trip. Only the names below the root are
// escaped.
void WriteKey(const RegistryKey& key, const std::string& path, std::string& out)
{
    out += "[" + path + "]\n";
    for (const auto& [name, value] : key.values) {
        // The default value, stored under "", is spelled "@"; a quoted empty name is refused on
        // reading.
        out += (name.empty() ? std::string("@") : QuoteText(name)) + "=" + ValueText(value) + "\n";
    }
    for (const auto& [name, child] : key.children) {
        WriteKey(*child, path + "\\" + EscapeKeyName(child->name), out);
    }
}

// --- reading ---

// Decodes a "%HH"-escaped key name; nothing for a bad escape.
std::optional<std::string> UnescapeKeyName(std::string_view text)
{
    // Any byte other than "%" passes through as it is, so an unescaped "]" or control byte typed
    // by hand is accepted.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // An escape needs two more characters: "%41" at the end of the text is read, "%4" is
        // refused.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int byte = HexByteValue(text[i + 1], text[i + 2]);
        if (byte < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(byte);
        i += 2;
    }
    return out;
}

// Reads a quoted text starting at text[pos] (the opening quote); on success
// `pos` is just past the closing quote.
std::optional<std::string> ReadQuoted(std::string_view text, size_t& pos)
{
    // `pos` changes only on success, so a caller that is refused still has its old position.
    if (pos >= text.size() || text[pos] != '"') {
        return std::nullopt;
    }
    std::string out;
    for (size_t i = pos + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            pos = i + 1;
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A lone backslash before the end of the text refuses the whole string.
        if (++i >= text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            // "\x" needs two characters after the "x", both hex digits.
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            const int byte = HexByteValue(text[i + 1], text[i + 2]);
            if (byte < 0) {
                return std::nullopt;
            }
            out += static_cast<char>(byte);
            i += 2;
            break;
        }
        // Any escape that QuoteText does not write refuses the string rather than being kept
        // literally.
        default:
            return std::nullopt;
        }
    }
    return std::nullopt; // no closing quote
}

// `text` is everything after the "=", and its prefix chooses the type. sz needs nothing after the
// closing quote, dword needs exactly 8 hex digits, and binary needs an even count, where "binary:"
// alone gives zero bytes. Any other prefix refuses the line.
std::optional<RegistryValue> ParseValue(std::string_view text)
{
    RegistryValue value;
    if (text.substr(0, 3) == "sz:") {
        size_t pos = 3;
        std::optional<std::string> quoted = ReadQuoted(text, pos);
        if (!quoted || pos != text.size()) {
            return std::nullopt;
        }
        value.type = REG_SZ;
        value.text = *quoted;
        return value;
    }
    if (text.substr(0, 6) == "dword:") {
        const std::string_view digits = text.substr(6);
        if (digits.size() != 8) {
            return std::nullopt;
        }
        DWORD number = 0;
        for (char c : digits) {
            const int v = HexDigitValue(c);
            if (v < 0) {
                return std::nullopt;
            }
            // Eight hex digits fill at most 32 bits, so this cannot overflow; "0000002a" gives 42.
            number = number * 16 + static_cast<DWORD>(v);
        }
        value.type = REG_DWORD;
        value.number = number;
        return value;
    }
    if (text.substr(0, 7) == "binary:") {
        const std::string_view digits = text.substr(7);
        if (digits.size() % 2 != 0) {
            return std::nullopt;
        }
        value.type = REG_BINARY;
        for (size_t i = 0; i < digits.size(); i += 2) {
            const int byte = HexByteValue(digits[i], digits[i + 1]);
            if (byte < 0) {
                return std::nullopt;
            }
            value.bytes.push_back(static_cast<uint8_t>(byte));
        }
        return value;
    }
    return std::nullopt;
}

// The key that a header line names, made with its parents; null when the
// header is not valid.
RegistryKey* KeyOfHeader(RegistryTree& tree, std::string_view line)
{
    // The brackets must be the first and last characters of the line; the name parts are checked
    // after that.
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') {
        return nullptr;
    }
    const std::string_view inner = line.substr(1, line.size() - 2);
    std::vector<std::string> names;
    size_t start = 0;
    // The "<=" lets the loop run once more after the last separator. That is why "[A\]" yields an
    // empty last name and is refused, and why "[]" is refused too.
    while (start <= inner.size()) {
        // When no separator is left, find gives npos, and std::min turns that into the end of the
        // text.
        const size_t end = std::min(inner.find('\\', start), inner.size());
        std::optional<std::string> name = UnescapeKeyName(inner.substr(start, end - start));
        if (!name || name->empty()) {
            return nullptr;
        }
        names.push_back(*name);
        start = end + 1;
    }
    // The loop always pushes at least one name, so size() - 1 is never below zero; it is the depth
    // below the root. "[HKEY_CURRENT_USER\A\B]" has depth 2.
    if (names.size() - 1 > kMaxRegistryKeyDepth) {
        return nullptr;
    }
    RegistryKey* key = nullptr;
    for (size_t i = 0; i < kRegistryRootCount; ++i) {
        if (names.front() == kRootNames[i]) {
            key = &tree.roots[i];
        }
    }
    if (key == nullptr) {
        return nullptr;
    }
    // Child makes every missing parent. A second header for the same key returns the same node, so
    // its value lines merge with the earlier ones.
    for (size_t i = 1; i < names.size(); ++i) {
        key = &key->Child(names[i]);
    }
    return key;
}

bool ParseValueLine(RegistryKey& key, std::string_view line)
{
    std::string name;
    size_t pos = 0;
    // "@" means the default value only as the first character, and "=" must follow it directly.
    if (!line.empty() && line.front() == '@') {
        pos = 1;
    } else {
        std::optional<std::string> quoted = ReadQuoted(line, pos);
        if (!quoted || quoted->empty()) {
            return false;
        }
        name = *quoted;
    }
    if (pos >= line.size() || line[pos] != '=') {
        return false;
    }
    std::optional<RegistryValue> value = ParseValue(line.substr(pos + 1));
    if (!value) {
        return false;
    }
    // A repeated name replaces the value. The map keeps the spelling of the name first stored,
    // because the names compare without case.
    key.values[name] = *value;
    return true;
}

} // namespace

// Indexes kRootNames by the enum's numeric value.
std::string_view RegistryRootName(RegistryRoot root) { return kRootNames[static_cast<size_t>(root)]; }

// Compares byte by byte after ASCII folding, with unsigned ordering. A shorter name that is a
// prefix of the other sorts first. "abc" comes before "ABD", and "Key" equals "key", so the maps
// hold only one of them.
bool RegistryNameLess::operator()(const std::string& a, const std::string& b) const
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = FoldCase(a[i]);
        const char y = FoldCase(b[i]);
        if (x != y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        }
    }
    return a.size() < b.size();
}

// unique_ptr children cannot be copied member by member, so each child is copied deeply through
// this same constructor.
RegistryKey::RegistryKey(const RegistryKey& other) : name(other.name), values(other.values)
{
    for (const auto& [childName, child] : other.children) {
        children.emplace(childName, std::make_unique<RegistryKey>(*child));
    }
}

// Builds a std::string for the lookup, which ignores letter case; null when there is no such
// child.
RegistryKey* RegistryKey::Find(std::string_view childName) const
{
    auto it = children.find(std::string(childName));
    return it == children.end() ? nullptr : it->second.get();
}

RegistryKey& RegistryKey::Child(const std::string& childName, bool* made)
{
    // An existing child is returned whatever case `childName` has, and it keeps the name it was
    // first made with.
    auto it = children.find(childName);
    if (made != nullptr) {
        *made = it == children.end();
    }
    if (it == children.end()) {
        auto child = std::make_unique<RegistryKey>();
        child->name = childName;
        it = children.emplace(childName, std::move(child)).first;
    }
    return *it->second;
}

// No escapes are decoded here: "A\\B\\\\C\\" gives A, B and C.
std::vector<std::string> SplitKeyPath(std::string_view path)
{
    std::vector<std::string> names;
    std::string current;
    for (char c : path) {
        if (c == '\\') {
            if (!current.empty()) {
                names.push_back(current);
                current.clear();
            }
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        names.push_back(current);
    }
    return names;
}

std::string WriteRegistryText(const RegistryTree& tree)
{
    std::string out = std::string(kHeaderComment) + "\n";
    for (size_t i = 0; i < kRegistryRootCount; ++i) {
        const RegistryKey& root = tree.roots[i];
        // A root with nothing in it is left out. It reads back as an empty root, so the round trip
        // is the same.
        if (root.values.empty() && root.children.empty()) {
            continue;
        }
        WriteKey(root, std::string(kRootNames[i]), out);
    }
    return out;
}

RegistryTree ReadRegistryText(std::string_view text, std::vector<RegistryReadProblem>* problems)
{
    RegistryTree tree;
    RegistryKey* current = nullptr;
    // A header that could not be read leaves its value lines without a key;
    // they are told once, with the header.
    bool headerRefused = false;
    // A byte-order mark an editor put at the start is no part of the text.
    size_t start = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    // Line numbers start at 1; 0 is kept for the file itself.
    size_t lineNumber = 0;
    const auto problem = [problems, &lineNumber](KernelError code) {
        if (problems != nullptr) {
            problems->push_back({lineNumber, Error{code, {}}});
        }
    };
    // An empty text yields an empty tree. A last line without "\n" is still read, and a final "\n"
    // adds no extra line.
    while (start < text.size()) {
        ++lineNumber;
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // A CRLF line end is read as LF.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.find('\0') != std::string_view::npos) {
            // Read as text the line would end at the NUL: it is damaged.
            if (problems != nullptr) {
                problems->push_back({lineNumber, Error{FileError::NulByte, {}}});
            }
            continue;
        }
        // Blank and comment lines are skipped without any report.
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            current = KeyOfHeader(tree, line);
            headerRefused = current == nullptr;
            if (headerRefused) {
                problem(KernelError::SettingsHeaderUnreadable);
            }
            continue;
        }
        // A refused header sets current to null, so the lines after it fall to the headerRefused
        // test until the next header.
        if (current != nullptr) {
            if (!ParseValueLine(*current, line)) {
                problem(KernelError::SettingsValueUnreadable);
            }
        } else if (!headerRefused) {
            problem(KernelError::SettingsValueWithoutKey);
        }
    }
    return tree;
}

std::string RegistryFilePath()
{
    // Any non-empty value is used, a relative one included. XDG_CONFIG_HOME is used only when it
    // is absolute.
    if (const char* dir = std::getenv("NUVEX_CONFIG_DIR"); dir != nullptr && dir[0] != '\0') {
        return std::string(dir) + "/registry";
    }
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/nuvex/registry";
    }
    std::string home;
    if (const char* env = std::getenv("HOME"); env != nullptr && env[0] != '\0') {
        home = env;
    } else if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
        home = user->pw_dir;
    }
    return home + "/.config/nuvex/registry";
}

namespace {

// Makes the folder and its parents; false with errno set when it cannot be
// made (ENOTDIR when something else stands in its place).
bool MakeFolders(const std::string& folder)
{
    // Builds from the top down: each parent is made through recursion before mkdir is called for
    // `folder`.
    if (folder.empty()) {
        return true;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        // errno is cleared when the folder already exists, so LastSystemError cannot report a
        // stale code. A file standing in its place gives ENOTDIR.
        errno = S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
        return S_ISDIR(info.st_mode);
    }
    const size_t slash = folder.find_last_of('/');
    // "slash > 0" stops the recursion at "/", which always exists.
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) {
        return false;
    }
    // EEXIST covers another process making the folder between the stat and the mkdir.
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// errno, or EIO when a call failed without setting it.
int LastSystemError() { return errno != 0 ? errno : EIO; }

} // namespace

Status SaveRegistryFile(const std::string& path, const RegistryTree& tree)
{
    const size_t slash = path.find_last_of('/');
    // A bare file name uses the current folder. "/registry" gives an empty folder, which
    // MakeFolders accepts.
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    if (!MakeFolders(folder)) {
        return KernelSystemFault(KernelError::SettingsFolderUnusable, LastSystemError());
    }
    // Written inside the folder's lock (RegistryFolderLock), which the
    // writer would otherwise take again.
    FileWriteOptions options;
    options.newFileMode = 0600;
    options.folderLocking = FolderLocking::HeldByCaller;
    return ReplaceFile(path, WriteRegistryText(tree), options);
}

RegistryTree LoadRegistryFile(const std::string& path, std::vector<RegistryReadProblem>* problems)
{
    // Another running program writes the file by putting a whole new one in
    // its place: a read that met such a change reads the new one instead.
    // A file that keeps changing is told.
    Result<std::string> text = ReadFileWhole(path, kMaxRegistryFileBytes, FileTextMode::Text);
    for (int read = 1; read < kReadsOfAChangingFile && !text.ok() && IsFileError(text.error(), FileError::Changed);
         ++read) {
        text = ReadFileWhole(path, kMaxRegistryFileBytes, FileTextMode::Text);
    }
    if (!text.ok()) {
        // A store that does not exist yet is an empty one.
        if (!IsFileError(text.error(), FileError::Missing) && problems != nullptr) {
            problems->push_back({0, text.error()});
        }
        // Every failed read gives an empty tree, whether or not it is reported.
        return {};
    }
    return ReadRegistryText(text.value(), problems);
}

RegistryFolderLock::RegistryFolderLock(const std::string& registryPath)
{
    const size_t slash = registryPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : registryPath.substr(0, slash);
    if (!MakeFolders(folder)) {
        return;
    }
    // The lock is held on the folder, not on the file. ReplaceFile renames a new file into place,
    // so a lock on the old file would not cover the new one. O_CLOEXEC keeps child processes from
    // inheriting the descriptor.
    m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // LOCK_EX blocks until another holder releases the lock. If open or flock fails, m_fd stays -1
    // and Locked() answers false.
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

RegistryFolderLock::~RegistryFolderLock()
{
    // Nothing was locked when m_fd is -1.
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}
