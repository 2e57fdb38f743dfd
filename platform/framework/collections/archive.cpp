// CFile over the C library's streams and CArchive's byte forms.
#include "platform/framework/collections/archive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/kernel/files.h"
#include "platform/kernel/path.h"

// Registers the run-time classes of the exception and file types, and implements reading a disk
// file through a C library stream, a memory file that grows as it is written, and CArchive, which
// turns numbers and texts into little-endian bytes and back. A storing CArchive collects bytes in
// m_pending and passes them to its CFile's Write when 4096 or more are held, and on Flush, Close
// or destruction. A loading CArchive reads straight from its file. Over a plain CFile, the storing
// archive's flush throws accessDenied, while a CMemFile keeps the bytes.
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

const char* CFileException::Message() const
{
    // Maps the cause to a fixed text; none and genericException fall to the default.
    switch (m_cause) {
    case fileNotFound:
        return "The file could not be found.";
    case badPath:
        return "The path is not valid.";
    case accessDenied:
        return "The file could not be accessed.";
    case endOfFile:
        return "The end of the file was reached.";
    case diskFull:
        return "The disk is full.";
    default:
        return "A file error occurred.";
    }
}

const char* CArchiveException::Message() const
{
    // endOfFile reads as a format error because a short read means the stream is cut or damaged;
    // none, genericException, badIndex, badClass and badSchema fall to the default.
    switch (m_cause) {
    case endOfFile:
        return "Unexpected file format.";
    case readOnly:
        return "The archive is for reading only.";
    case writeOnly:
        return "The archive is for writing only.";
    default:
        return "An archive error occurred.";
    }
}

// Abort rather than Close, so a failing fclose cannot throw out of the destructor.
CFile::~CFile() { Abort(); }

BOOL CFile::Open(LPCSTR fileName, UINT flags, CFileException* error)
{
    // Reading only: any other mode is refused.
    constexpr UINT kReadingFlags = shareDenyWrite | shareExclusive | typeBinary;
    // Only shareDenyWrite, shareExclusive and typeBinary may be set (modeRead is 0). For example,
    // 0x8000 | 0x0001 leaves 0x0001 after the mask and is refused. An already open file or a null
    // name is also reported as accessDenied.
    if (m_file != nullptr || fileName == nullptr || (flags & ~kReadingFlags) != 0) {
        if (error != nullptr) {
            error->m_cause = CFileException::accessDenied;
            error->m_strFileName = fileName != nullptr ? fileName : "";
        }
        return FALSE;
    }
    const std::string path = NativePath(fileName);
    m_file = fopen(path.c_str(), "rb");
    if (m_file == nullptr) {
        if (error != nullptr) {
            // errno is read straight after the failed fopen, before any other call can change it.
            error->m_cause = errno == ENOENT ? CFileException::fileNotFound
                             : errno == EACCES ? CFileException::accessDenied
                                               : CFileException::genericException;
            error->m_strFileName = fileName;
        }
        return FALSE;
    }
    m_strFileName = fileName;
    return TRUE;
}

void CFile::Close()
{
    if (m_file != nullptr) {
        // m_file is cleared before throwing, so a later Close, Abort or the destructor never
        // closes the same stream twice.
        const bool failed = fclose(m_file) != 0;
        m_file = nullptr;
        if (failed) {
            throw CFileException(CFileException::diskFull, m_strFileName);
        }
    }
}

void CFile::Abort()
{
    if (m_file != nullptr) {
        fclose(m_file);
        m_file = nullptr;
    }
}

UINT CFile::Read(void* buffer, UINT count)
{
    // A closed file or a zero count returns 0 without touching the buffer.
    if (m_file == nullptr || count == 0) {
        return 0;
    }
    // With element size 1, fread returns the byte count. The end of the file and a read error both
    // give a short count and are not told apart.
    return static_cast<UINT>(fread(buffer, 1, count, m_file));
}

void CFile::Write(const void*, UINT) { throw CFileException(CFileException::accessDenied, m_strFileName); }

void CFile::Flush() {}

ULONGLONG CFile::GetLength() const
{
    if (m_file == nullptr) {
        return 0;
    }
    // Measures by seeking to the end and back to the saved position, so the stream must be
    // seekable; a failed ftell (-1) gives 0.
    const long here = ftell(m_file);
    fseek(m_file, 0, SEEK_END);
    const long length = ftell(m_file);
    fseek(m_file, here, SEEK_SET);
    return length > 0 ? static_cast<ULONGLONG>(length) : 0;
}

ULONGLONG CFile::GetPosition() const
{
    const long here = m_file != nullptr ? ftell(m_file) : 0;
    return here > 0 ? static_cast<ULONGLONG>(here) : 0;
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    if (m_file != nullptr) {
        // The offset is narrowed to long, and any `from` other than end or current counts from the
        // beginning. The position is returned even when fseek fails.
        fseek(m_file, static_cast<long>(offset), from == end ? SEEK_END : (from == current ? SEEK_CUR : SEEK_SET));
    }
    return GetPosition();
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    // After a Seek past the end, nothing is left and 0 bytes are read.
    const size_t left = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
    const size_t taken = std::min<size_t>(left, count);
    if (taken > 0) {
        memcpy(buffer, m_bytes.data() + m_position, taken);
    }
    m_position += taken;
    return static_cast<UINT>(taken);
}

void CMemFile::Write(const void* buffer, UINT count)
{
    if (count == 0) {
        return;
    }
    // A gap between the end and the position is filled with zeros. Example: size 4, position 10,
    // writing 2 bytes resizes to 10 (bytes 4..9 are zero), then appends, giving size 12.
    if (m_position > m_bytes.size()) {
        m_bytes.resize(m_position);
    }
    const auto* bytes = static_cast<const BYTE*>(buffer);
    // Bytes under the position are overwritten in place and the rest appended. Example: size 10,
    // position 8, count 5 overwrites 2, appends 3, giving size 13 and position 13.
    const size_t overwritten = std::min<size_t>(m_bytes.size() - m_position, count);
    std::copy(bytes, bytes + overwritten, m_bytes.begin() + static_cast<std::ptrdiff_t>(m_position));
    m_bytes.insert(m_bytes.end(), bytes + overwritten, bytes + count);
    m_position += count;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    const LONGLONG base = from == end ? static_cast<LONGLONG>(m_bytes.size())
                          : from == current ? static_cast<LONGLONG>(m_position)
                                            : 0;
    // A negative result clamps to 0; a position past the end is allowed. Example: Seek(-3,
    // current) at position 1 gives 0.
    m_position = static_cast<size_t>(std::max<LONGLONG>(base + offset, 0));
    return m_position;
}

// Only the lowest mode bit is kept, so an odd mode loads and an even one stores. bufferSize and
// buffer are ignored. The archive never closes or deletes the file.
CArchive::CArchive(CFile* file, UINT mode, int, void*) : m_pFile(file), m_mode(mode & load) {}

CArchive::~CArchive()
{
    // A storing archive left without Close writes what it holds; errors are
    // swallowed here, as a destructor must not throw.
    try {
        Flush();
    } catch (const CException&) {
    }
}

void CArchive::Flush()
{
    // Does nothing for a loading archive, a detached archive or an empty buffer.
    if (m_mode == store && m_pFile != nullptr && !m_pending.empty()) {
        std::vector<BYTE> bytes;
        // The buffer is emptied before the write, so when Write throws, those bytes are dropped
        // rather than written again by a later Flush or the destructor.
        bytes.swap(m_pending);
        m_pFile->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }
}

void CArchive::Close()
{
    // The file stays open. Bytes written afterwards are buffered but never reach a file, and reads
    // return 0.
    Flush();
    m_pFile = nullptr;
}

UINT CArchive::Read(void* buffer, UINT count)
{
    if (m_mode != load) {
        throw CArchiveException(CArchiveException::writeOnly);
    }
    // A detached archive reads 0 bytes, which ReadExactly turns into endOfFile.
    return m_pFile != nullptr ? m_pFile->Read(buffer, count) : 0;
}

void CArchive::Write(const void* buffer, UINT count)
{
    if (m_mode != store) {
        throw CArchiveException(CArchiveException::readOnly);
    }
    const auto* bytes = static_cast<const BYTE*>(buffer);
    m_pending.insert(m_pending.end(), bytes, bytes + count);
    // The threshold is fixed, whatever bufferSize was given; one large write is flushed whole.
    if (m_pending.size() >= 4096) {
        Flush();
    }
}

void CArchive::ReadExactly(void* buffer, UINT count)
{
    // On a short read the bytes that did arrive are already in the buffer when this throws.
    if (Read(buffer, count) != count) {
        throw CArchiveException(CArchiveException::endOfFile);
    }
}

ULONGLONG CArchive::BytesLeft() const
{
    if (m_pFile == nullptr) {
        return 0;
    }
    const ULONGLONG length = m_pFile->GetLength();
    const ULONGLONG position = m_pFile->GetPosition();
    return length > position ? length - position : 0;
}

namespace {

template <class T>
void PutLittleEndian(CArchive& archive, T value)
{
    // Byte i holds bits 8i to 8i+7. Example: WORD 0x1234 is written as 34 12. Signed values are
    // cast to an unsigned type by the callers first.
    BYTE bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) {
        bytes[i] = static_cast<BYTE>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
    }
    archive.Write(bytes, sizeof(T));
}

template <class T>
T FromLittleEndian(const BYTE* bytes)
{
    // Reverses PutLittleEndian: bytes 34 12 give 0x1234.
    uint64_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
        value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    }
    return static_cast<T>(value);
}

} // namespace

CArchive& CArchive::operator<<(BYTE value)
{
    Write(&value, 1);
    return *this;
}
CArchive& CArchive::operator<<(WORD value)
{
    PutLittleEndian(*this, value);
    return *this;
}
CArchive& CArchive::operator<<(LONG value)
{
    // Two's complement through uint32_t, so -1 is written as FF FF FF FF.
    PutLittleEndian(*this, static_cast<uint32_t>(value));
    return *this;
}
CArchive& CArchive::operator<<(DWORD value)
{
    PutLittleEndian(*this, value);
    return *this;
}
CArchive& CArchive::operator<<(float value)
{
    uint32_t bits = 0;
    // The float's bits are copied, not converted, so the value round-trips exactly.
    memcpy(&bits, &value, sizeof bits);
    PutLittleEndian(*this, bits);
    return *this;
}
CArchive& CArchive::operator<<(double value)
{
    uint64_t bits = 0;
    memcpy(&bits, &value, sizeof bits);
    PutLittleEndian(*this, bits);
    return *this;
}
CArchive& CArchive::operator<<(LONGLONG value)
{
    PutLittleEndian(*this, static_cast<uint64_t>(value));
    return *this;
}
CArchive& CArchive::operator<<(ULONGLONG value)
{
    PutLittleEndian(*this, value);
    return *this;
}

CArchive& CArchive::operator<<(const CString& value)
{
    // Example prefixes: length 10 gives 0A; 300 gives FF 2C 01; 70000 gives FF FF FF 70 11 01 00.
    // A length of exactly 0xFF already takes the three-byte form, FF FF 00.
    const auto length = static_cast<DWORD>(value.GetLength());
    if (length < 0xFF) {
        *this << static_cast<BYTE>(length);
    } else if (length < 0xFFFF) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << length;
    }
    // The text's bytes follow the prefix with no terminator.
    Write(value.GetString(), length);
    return *this;
}

CArchive& CArchive::operator>>(BYTE& value)
{
    ReadExactly(&value, 1);
    return *this;
}

// Each value is read as sizeof(Stored) bytes and then cast, so a stored uint32_t FF FF FF FF reads
// back into LONG as -1.
#define NUVEX_ARCHIVE_READ(Type, Stored)              \
    CArchive& CArchive::operator>>(Type& value)      \
    {                                                \
        BYTE bytes[sizeof(Stored)];                  \
        ReadExactly(bytes, sizeof bytes);            \
        value = static_cast<Type>(FromLittleEndian<Stored>(bytes)); \
        return *this;                                \
    }
NUVEX_ARCHIVE_READ(WORD, uint16_t)
NUVEX_ARCHIVE_READ(LONG, uint32_t)
NUVEX_ARCHIVE_READ(DWORD, uint32_t)
NUVEX_ARCHIVE_READ(short, uint16_t)
NUVEX_ARCHIVE_READ(LONGLONG, uint64_t)
NUVEX_ARCHIVE_READ(ULONGLONG, uint64_t)
#undef NUVEX_ARCHIVE_READ

CArchive& CArchive::operator>>(char& value)
{
    BYTE byte = 0;
    *this >> byte;
    value = static_cast<char>(byte);
    return *this;
}

CArchive& CArchive::operator>>(float& value)
{
    // Reads the four bytes through DWORD and copies their bits into the float.
    DWORD bits = 0;
    *this >> bits;
    memcpy(&value, &bits, sizeof value);
    return *this;
}

CArchive& CArchive::operator>>(double& value)
{
    ULONGLONG bits = 0;
    *this >> bits;
    memcpy(&value, &bits, sizeof value);
    return *this;
}

CArchive& CArchive::operator>>(CString& value)
{
    // Mirrors the prefix written by operator<<: 0xFF means a WORD follows, and 0xFFFF there means
    // a DWORD follows.
    BYTE shortLength = 0;
    *this >> shortLength;
    DWORD length = shortLength;
    if (shortLength == 0xFF) {
        WORD wordLength = 0;
        *this >> wordLength;
        length = wordLength;
        if (wordLength == 0xFFFF) {
            *this >> length;
        }
    }
    // A length longer than what is left is a damaged file, not a request
    // to allocate that much.
    if (length > BytesLeft()) {
        throw CArchiveException(CArchiveException::endOfFile);
    }
    // The length is already known to fit in the bytes left, so this allocation is bounded by the
    // file's size.
    std::string text(length, '\0');
    ReadExactly(text.data(), length);
    value = text;
    return *this;
}

void CArchive::WriteString(LPCSTR text)
{
    // Writes no terminator and no line end; a null text writes nothing.
    if (text != nullptr) {
        Write(text, static_cast<UINT>(strlen(text)));
    }
}

BOOL CArchive::ReadString(CString& text)
{
    std::string line;
    char ch = 0;
    bool any = false;
    // Reads byte by byte. The '\n' is consumed but not kept, and a '\r' before it is dropped.
    while (Read(&ch, 1) == 1) {
        any = true;
        if (ch == '\n') {
            break;
        }
        line.push_back(ch);
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    text = line;
    // TRUE whenever any byte was read, so an empty line "\n" gives TRUE and an empty text; FALSE
    // only at the end, with the text emptied.
    return any ? TRUE : FALSE;
}
