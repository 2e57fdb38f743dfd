// CFile and CArchive: a document's stored form read from a file, or
// written to and read from memory (CMemFile); a file on disk is written
// only whole, by the platform's one writer (platform/kernel/file_write.h),
// from the bytes a CMemFile holds. CArchive writes numbers little-endian,
// field by field, and texts
// with a length prefix (one byte; 0xFF then two bytes; 0xFFFF then four
// bytes); LONG is int and DWORD is UINT here. Reading past the end or a length that does not fit in the bytes
// left throws CArchiveException, so a truncated file never reads garbage.
#pragma once

#include <cstdio>
#include <vector>

#include "platform/base/api.h"
#include "platform/base/types.h"
#include "platform/framework/collections/cstring.h"
#include "platform/framework/collections/exception.h"
#include "platform/framework/collections/object.h"

class CDocument;

class NUVEX_PLATFORM_API CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum Cause : int { none = 0, genericException, fileNotFound, badPath, accessDenied, endOfFile, diskFull };
    CFileException() = default;
    CFileException(int cause, const char* fileName) : m_cause(cause), m_strFileName(fileName) {}
    int m_cause = none;
    CString m_strFileName;

protected:
    const char* Message() const override;
};

class NUVEX_PLATFORM_API CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum Cause : int { none = 0, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
    CArchiveException() = default;
    explicit CArchiveException(int cause) : m_cause(cause) {}
    int m_cause = none;

protected:
    const char* Message() const override;
};

// A binary file on disk ("/" or "\" separators), opened for reading. It
// offers no writing: a write that truncated the file first would leave it
// cut or empty when it failed half-way.
class NUVEX_PLATFORM_API CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        shareDenyWrite = 0x0020,
        shareExclusive = 0x0010,
        typeBinary = 0x8000,
    };
    CFile() = default;
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FALSE (and the cause in `error`, when given) when the file cannot be
    // opened for reading.
    virtual BOOL Open(LPCSTR fileName, UINT flags, CFileException* error = nullptr);
    virtual void Close();
    void Abort();
    // The bytes read; 0 at the end.
    virtual UINT Read(void* buffer, UINT count);
    // Throws CFileException: a file on disk is not written through CFile.
    virtual void Write(const void* buffer, UINT count);
    virtual void Flush();
    virtual ULONGLONG GetLength() const;
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    CString GetFilePath() const { return m_strFileName; }
    virtual BOOL IsOpen() const { return m_file != nullptr ? TRUE : FALSE; }

    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

protected:
    FILE* m_file = nullptr;
    CString m_strFileName;
};

// A file in memory: what is written is kept, and read back from the
// position (Seek to the beginning first). A document's stored form is made
// in one and then written whole to disk.
class NUVEX_PLATFORM_API CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    CMemFile() = default;
    // A file holding `bytes`, read from the beginning.
    explicit CMemFile(std::vector<BYTE> bytes) : m_bytes(std::move(bytes)) {}

    BOOL Open(LPCSTR, UINT, CFileException* = nullptr) override { return FALSE; }
    void Close() override {}
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    void Flush() override {}
    ULONGLONG GetLength() const override { return m_bytes.size(); }
    ULONGLONG GetPosition() const override { return m_position; }
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    BOOL IsOpen() const override { return TRUE; }

    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
    size_t m_position = 0;
};

class NUVEX_PLATFORM_API CArchive {
public:
    enum Mode : UINT { store = 0, load = 1 };
    CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return m_mode == load ? TRUE : FALSE; }
    BOOL IsStoring() const { return m_mode == store ? TRUE : FALSE; }
    CFile* GetFile() const { return m_pFile; }
    // Writes what is buffered; loading archives have nothing to write.
    void Flush();
    void Close();
    void Abort() { m_pFile = nullptr; }

    // Raw bytes: Read answers how many it could read (fewer at the end).
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);

    CArchive& operator<<(BYTE value);
    CArchive& operator<<(WORD value);
    CArchive& operator<<(LONG value);
    CArchive& operator<<(DWORD value);
    CArchive& operator<<(short value) { return *this << static_cast<WORD>(value); }
    CArchive& operator<<(char value) { return *this << static_cast<BYTE>(value); }
    CArchive& operator<<(float value);
    CArchive& operator<<(double value);
    CArchive& operator<<(LONGLONG value);
    CArchive& operator<<(ULONGLONG value);
    CArchive& operator<<(const CString& value);
    CArchive& operator>>(BYTE& value);
    CArchive& operator>>(WORD& value);
    CArchive& operator>>(LONG& value);
    CArchive& operator>>(DWORD& value);
    CArchive& operator>>(short& value);
    CArchive& operator>>(char& value);
    CArchive& operator>>(float& value);
    CArchive& operator>>(double& value);
    CArchive& operator>>(LONGLONG& value);
    CArchive& operator>>(ULONGLONG& value);
    CArchive& operator>>(CString& value);
    void WriteString(LPCSTR text);
    // Reads one line (without its end) into `text`; FALSE at the end.
    BOOL ReadString(CString& text);

    CDocument* m_pDocument = nullptr;

private:
    // Reads exactly `count` bytes or throws CArchiveException(endOfFile).
    void ReadExactly(void* buffer, UINT count);
    // Loading: the bytes left in the file, for checking a length first.
    ULONGLONG BytesLeft() const;

    CFile* m_pFile;
    UINT m_mode;
    std::vector<BYTE> m_pending;  // storing: bytes not yet written
};
