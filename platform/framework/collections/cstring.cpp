// CString: the class library's 8-bit text string.
#include "platform/framework/collections/cstring.h"

#include <locale.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/framework/collections/exception.h"
#include "platform/kernel/resource.h"

namespace {

// Implements CString over a std::string, with ASCII-only case mapping, and clamps most position
// and count arguments rather than rejecting them; GetAt and SetAt throw instead. Text arguments
// pass through View, so a null pointer or a resource id reads as empty text. The exception is
// assignment, where a resource id loads that string-table entry. Formatting goes through
// FormatText, which formats under the "C" locale into a 256-byte stack buffer, and again into a
// heap buffer when the result is longer.
constexpr const char* kWhiteSpace = " \t\r\n\v\f";

// Only a–z and A–Z change; other bytes, 8-bit ones included, stay as they are whatever the locale.
char AsciiUpper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }
char AsciiLower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

// The text of a C string; null and resource ids (never read) give nothing.
std::string_view View(const char* text)
{
    return text != nullptr && !IS_INTRESOURCE(text) ? std::string_view(text) : std::string_view();
}

// Limits a signed count to 0..limit. Example: Clamp(-5, 10) is 0 and Clamp(20, 10) is 10.
size_t Clamp(int value, size_t limit)
{
    return value <= 0 ? 0 : std::min(static_cast<size_t>(value), limit);
}

// Switches this thread to the "C" locale for as long as it lives, so that
// printf-style formatting writes a decimal point whatever the user's locale.
class CLocaleScope {
public:
    // When newlocale fails, the thread's locale is left as it was and the destructor does nothing.
    CLocaleScope() : m_cLocale(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr)))
    {
        if (m_cLocale != static_cast<locale_t>(nullptr)) {
            m_previous = uselocale(m_cLocale);
        }
    }
    ~CLocaleScope()
    {
        if (m_cLocale != static_cast<locale_t>(nullptr)) {
            uselocale(m_previous);
            freelocale(m_cLocale);
        }
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_cLocale;
    locale_t m_previous = static_cast<locale_t>(nullptr);
};

std::string FormatText(const char* format, va_list args)
{
    if (format == nullptr) {
        return {};
    }
    CLocaleScope cLocale;
    char small[256];
    va_list copy;
    // vsnprintf consumes the list it is given, so the first pass uses a copy and the second pass
    // still has the original arguments.
    va_copy(copy, args);
    const int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    // A negative result means a formatting error and yields an empty text.
    if (length < 0) {
        return {};
    }
    if (static_cast<size_t>(length) < sizeof small) {
        return std::string(small, static_cast<size_t>(length));
    }
    // Example: a 300-character result gives length 300, not below 256, so a 301-byte buffer (room
    // for the terminator) is formatted into.
    std::vector<char> large(static_cast<size_t>(length) + 1);
    std::vsnprintf(large.data(), large.size(), format, args);
    return std::string(large.data(), static_cast<size_t>(length));
}

} // namespace

// Goes through operator= so that a resource id loads a string rather than being read as text.
CString::CString(const char* text)
{
    *this = text;
}

CString::CString(const char* text, int length)
{
    // A null text or a non-positive length gives an empty string. Otherwise `text` must hold
    // `length` bytes, and null bytes inside it are kept.
    if (text != nullptr && length > 0) {
        m_text.assign(text, static_cast<size_t>(length));
    }
}

// A negative repeat count gives an empty string.
CString::CString(char ch, int repeat) : m_text(static_cast<size_t>(std::max(repeat, 0)), ch) {}

CString& CString::operator=(const char* text)
{
    // A resource id in the place of a text (MAKEINTRESOURCE) names a string
    // of the string table; it is never read as a text address.
    if (text != nullptr && IS_INTRESOURCE(text)) {
        // Cleared first, so a failed LoadString leaves the string empty.
        m_text.clear();
        LoadString(static_cast<UINT>(reinterpret_cast<uintptr_t>(text)));
        return *this;
    }
    m_text = View(text);
    return *this;
}

CString& CString::operator=(char ch)
{
    m_text.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const CString& text)
{
    m_text += text.m_text;
    return *this;
}

CString& CString::operator+=(const char* text)
{
    m_text += View(text);
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_text += ch;
    return *this;
}

char CString::GetAt(int index) const
{
    if (index < 0 || index >= GetLength()) {
        AfxThrowInvalidArgException();
    }
    return m_text[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch)
{
    if (index < 0 || index >= GetLength()) {
        AfxThrowInvalidArgException();
    }
    m_text[static_cast<size_t>(index)] = ch;
}

int CString::Compare(const char* text) const
{
    const int result = m_text.compare(View(text));
    // The sign is normalised to -1, 0 or 1.
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* text) const
{
    const std::string_view other = View(text);
    const size_t common = std::min(m_text.size(), other.size());
    for (size_t i = 0; i < common; ++i) {
        // Bytes compare as unsigned after ASCII lowering. When one text is a prefix of the other,
        // the shorter sorts first: "abc" against "ABD" gives -1.
        const auto a = static_cast<unsigned char>(AsciiLower(m_text[i]));
        const auto b = static_cast<unsigned char>(AsciiLower(other[i]));
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    if (m_text.size() == other.size()) {
        return 0;
    }
    return m_text.size() < other.size() ? -1 : 1;
}

int CString::Find(char ch, int start) const
{
    // A start at or past the end finds nothing; a negative start searches from 0.
    if (start >= GetLength()) {
        return -1;
    }
    const size_t found = m_text.find(ch, Clamp(start, m_text.size()));
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

int CString::Find(const char* text, int start) const
{
    // A start equal to the length is allowed, so an empty text is found at the end: "ab".Find("",
    // 2) gives 2.
    if (start > GetLength()) {
        return -1;
    }
    const size_t found = m_text.find(View(text), Clamp(start, m_text.size()));
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

int CString::ReverseFind(char ch) const
{
    const size_t found = m_text.rfind(ch);
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

int CString::FindOneOf(const char* chars) const
{
    const std::string_view set = View(chars);
    if (set.empty()) {
        return -1;
    }
    const size_t found = m_text.find_first_of(set);
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

CString CString::Left(int count) const { return CString(m_text.substr(0, Clamp(count, m_text.size()))); }

CString CString::Mid(int first) const { return CString(m_text.substr(Clamp(first, m_text.size()))); }

CString CString::Mid(int first, int count) const
{
    const size_t begin = Clamp(first, m_text.size());
    // The count is clamped to what remains after `begin`: "hello".Mid(3, 10) gives "lo".
    return CString(m_text.substr(begin, Clamp(count, m_text.size() - begin)));
}

CString CString::Right(int count) const
{
    const size_t length = Clamp(count, m_text.size());
    // "hello".Right(2) gives "lo"; a count above the length gives the whole text.
    return CString(m_text.substr(m_text.size() - length));
}

CString CString::SpanIncluding(const char* chars) const
{
    // The leading run of characters from the set. "123abc" with "0123456789" gives "123"; an empty
    // set gives an empty result.
    const size_t end = m_text.find_first_not_of(View(chars));
    return CString(m_text.substr(0, end));
}

CString CString::SpanExcluding(const char* chars) const
{
    const std::string_view set = View(chars);
    // An empty set excludes nothing, so the whole text is returned.
    const size_t end = set.empty() ? std::string::npos : m_text.find_first_of(set);
    return CString(m_text.substr(0, end));
}

CString& CString::MakeUpper()
{
    std::transform(m_text.begin(), m_text.end(), m_text.begin(), AsciiUpper);
    return *this;
}

CString& CString::MakeLower()
{
    std::transform(m_text.begin(), m_text.end(), m_text.begin(), AsciiLower);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_text.begin(), m_text.end());
    return *this;
}

int CString::Replace(char oldCh, char newCh)
{
    int count = 0;
    for (char& ch : m_text) {
        if (ch == oldCh) {
            ch = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* oldText, const char* newText)
{
    const std::string_view from = View(oldText);
    const std::string_view to = View(newText);
    if (from.empty()) {
        return 0;
    }
    std::string result;
    int count = 0;
    size_t pos = 0;
    // Matches are found left to right without overlap, and the search resumes after each match in
    // the old text, so inserted text is never searched again. Example: "aaa" with "aa" replaced by
    // "b" gives "ba" and a count of 1.
    for (size_t found = m_text.find(from); found != std::string::npos; found = m_text.find(from, pos)) {
        result.append(m_text, pos, found - pos);
        result.append(to);
        pos = found + from.size();
        ++count;
    }
    result.append(m_text, pos, std::string::npos);
    m_text = std::move(result);
    return count;
}

int CString::Remove(char ch)
{
    const size_t before = m_text.size();
    m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
    return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, char ch)
{
    // The index is clamped to 0..length; the new length is returned.
    m_text.insert(Clamp(index, m_text.size()), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text)
{
    m_text.insert(Clamp(index, m_text.size()), View(text));
    return GetLength();
}

int CString::Delete(int index, int count)
{
    // A count running past the end deletes to the end; a bad index or a non-positive count deletes
    // nothing.
    if (index >= 0 && count > 0 && index < GetLength()) {
        m_text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    }
    return GetLength();
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const char* chars) { return TrimRight(chars).TrimLeft(chars); }
CString& CString::TrimLeft() { return TrimLeft(kWhiteSpace); }
CString& CString::TrimRight() { return TrimRight(kWhiteSpace); }

CString& CString::TrimLeft(char ch)
{
    const char set[2] = {ch, '\0'};
    // A '\0' would make the set an empty text, so it trims nothing.
    return ch == '\0' ? *this : TrimLeft(set);
}

CString& CString::TrimRight(char ch)
{
    const char set[2] = {ch, '\0'};
    return ch == '\0' ? *this : TrimRight(set);
}

CString& CString::TrimLeft(const char* chars)
{
    const std::string_view set = View(chars);
    if (!set.empty()) {
        // When every character is in the set, find_first_not_of gives npos, which the min turns
        // into the full size, emptying the string.
        m_text.erase(0, std::min(m_text.find_first_not_of(set), m_text.size()));
    }
    return *this;
}

CString& CString::TrimRight(const char* chars)
{
    const std::string_view set = View(chars);
    if (!set.empty()) {
        const size_t last = m_text.find_last_not_of(set);
        // npos means every character is in the set, so everything is erased.
        m_text.erase(last == std::string::npos ? 0 : last + 1);
    }
    return *this;
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // A null format leaves an empty string; in AppendFormat it adds nothing.
    m_text = FormatText(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args) { m_text = FormatText(format, args); }

void CString::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    m_text += FormatText(format, args);
    va_end(args);
}

char* CString::GetBuffer(int minLength)
{
    // Grows with null bytes but never shrinks. The pointer stays valid only until the string next
    // changes.
    if (minLength > GetLength()) {
        m_text.resize(static_cast<size_t>(minLength), '\0');
    }
    return m_text.data();
}

char* CString::GetBufferSetLength(int length)
{
    m_text.resize(static_cast<size_t>(std::max(length, 0)), '\0');
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0) {
        // The text ends at the first terminator written into the buffer, or
        // at the buffer's end when none was written.
        m_text.resize(std::min(std::strlen(m_text.c_str()), m_text.size()));
    } else {
        // A new length larger than the buffer leaves the size unchanged.
        m_text.resize(std::min(static_cast<size_t>(newLength), m_text.size()));
    }
}

BOOL CString::LoadString(UINT id)
{
    // LoadStringA copies at most size - 1 characters; a result that fills
    // the buffer may have been cut, so the buffer grows until it does not.
    constexpr size_t kLongestString = size_t{1} << 20;
    std::vector<char> buffer(256);
    for (;;) {
        // Example: a 255-character string in the 256-byte buffer fails `length + 1 < size`, so the
        // buffer doubles to 512 and the string is loaded again.
        const int length = LoadStringA(nullptr, id, buffer.data(), static_cast<int>(buffer.size()));
        // A missing entry, or one of length 0, returns FALSE and leaves the text unchanged.
        if (length <= 0) {
            return FALSE;
        }
        // Past 1 MiB the result is accepted even if it may have been cut.
        if (static_cast<size_t>(length) + 1 < buffer.size() || buffer.size() >= kLongestString) {
            m_text.assign(buffer.data(), static_cast<size_t>(length));
            return TRUE;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The char* forms pass through operator= and +=, so a null pointer adds nothing.
CString operator+(const CString& a, const CString& b) { return CString(a.Str() + b.Str()); }
CString operator+(const CString& a, const char* b)
{
    CString result(a);
    result += b;
    return result;
}
CString operator+(const char* a, const CString& b)
{
    CString result(a);
    result += b;
    return result;
}
CString operator+(const CString& a, char b) { return CString(a.Str() + b); }
CString operator+(char a, const CString& b) { return CString(a + b.Str()); }
