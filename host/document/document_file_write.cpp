// Writing the "nvx" document file, through the one writer
// (platform/kernel/file_write.h): the new file takes the old one's place
// only when every byte was written, so a failed save leaves the previous
// file as it was; links are written through and a read-only file refused.
#include <cstring>
#include <vector>

#include "host/document/document_file_internal.h"
#include "host/document/host_document.h"
#include "host/document/kept_record.h"
#include "host/document/nuvex_doc.h"
#include "objectmodel/entity_record.h"
#include "platform/kernel/file_write.h"

using namespace document_file;

namespace {

void PutU32(BYTE* p, uint32_t value)
{
    p[0] = static_cast<BYTE>(value);
    p[1] = static_cast<BYTE>(value >> 8);
    p[2] = static_cast<BYTE>(value >> 16);
    p[3] = static_cast<BYTE>(value >> 24);
}

void PutGuid(BYTE* p, const GUID& value)
{
    PutU32(p, value.Data1);
    p[4] = static_cast<BYTE>(value.Data2);
    p[5] = static_cast<BYTE>(value.Data2 >> 8);
    p[6] = static_cast<BYTE>(value.Data3);
    p[7] = static_cast<BYTE>(value.Data3 >> 8);
    std::memcpy(p + 8, value.Data4, 8);
}

// Buffered output to the writer's file; the first failed write sticks
// (the writer reports it).
class FileSink {
public:
    explicit FileSink(FileOutput& output) : m_output(output), m_buffer(kInitialCapacity) {}

    bool Ok() const { return m_output.Ok(); }

    // A place for count bytes in the buffer, valid until the next call.
    BYTE* Claim(size_t count)
    {
        if (m_buffer.size() - m_used < count) {
            Flush();
            if (m_buffer.size() < count) {
                m_buffer.resize(count);
            }
        }
        return m_buffer.data() + m_used;
    }
    void Commit(size_t count) { m_used += count; }

    void WriteU32(uint32_t value)
    {
        PutU32(Claim(4), value);
        Commit(4);
    }
    void WriteI32(int32_t value) { WriteU32(static_cast<uint32_t>(value)); }
    void WriteGuid(const GUID& value)
    {
        PutGuid(Claim(16), value);
        Commit(16);
    }

    void Flush()
    {
        m_output.Write(m_buffer.data(), m_used);
        m_used = 0;
    }

private:
    static constexpr size_t kInitialCapacity = 1 << 16;
    FileOutput& m_output;
    std::vector<BYTE> m_buffer;
    size_t m_used = 0;
};

// A reference that names no object saves as (-1, -1) and reports the
// failure to make it; the file carries that form (it loads as no group), so
// such a child does not fail the save. Any other child that cannot save
// its data does.
bool IsSavedAsNoReference(ICollectionBase* child, const BYTE* data, uint32_t size)
{
    static const BYTE kNoReference[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    ComPtr<IIdGroup> group;
    if (size != sizeof kNoReference || FAILED(child->QueryInterface(IID_IIdGroup, group.ReceiveVoid())) || !group) {
        return false;
    }
    return std::memcmp(data, kNoReference, sizeof kNoReference) == 0;
}

} // namespace

BOOL CNuvexDoc::OnSaveDocument(const char* path) { return SaveDocumentFile(path, true); }

BOOL CNuvexDoc::SaveOverChangedFile(const char* path) { return SaveDocumentFile(path, false); }

BOOL CNuvexDoc::FileChangedOnDisk(const char* path) const
{
    if (path == nullptr || PathExtension(path) != kDocumentExtension) {
        return FALSE;
    }
    const std::string target = FileSystemPath(path);
    const FileStamp now = StampOfFile(target);
    const FileStamp* kept = KeptFileVersion(target, now);
    // The bytes decide: a file touched, or written again with the same
    // bytes, lost nothing.
    return kept != nullptr && now.exists && !FileStillVersion(target, *kept) ? TRUE : FALSE;
}

void CNuvexDoc::KeepFileVersion(const std::string& path, const FileStamp& stamp)
{
    for (FileVersion& version : m_fileVersions) {
        if (version.path == path) {
            version.stamp = stamp;
            return;
        }
    }
    m_fileVersions.push_back({path, stamp});
}

const FileStamp* CNuvexDoc::KeptFileVersion(const std::string& path, const FileStamp& now) const
{
    // A file is the one read or written when its path is, or when it is
    // the same file under another name (a link, other letter case) that
    // still names it: a new file that took the inode of one read and gone
    // since is another file.
    for (const FileVersion& version : m_fileVersions) {
        if (version.path == path) {
            return &version.stamp;
        }
    }
    for (const FileVersion& version : m_fileVersions) {
        if (now.SameFile(version.stamp) && StampOfFile(version.path).SameFile(now)) {
            return &version.stamp;
        }
    }
    return nullptr;
}

BOOL CNuvexDoc::SaveDocumentFile(const char* path, bool checked)
{
    if (path == nullptr) {
        return FALSE;
    }
    if (PathExtension(path) != kDocumentExtension) {
        const Status handled = RunFileTypeHandler(*this, path, kFileSaveCode);
        if (!handled.ok()) {
            SaveFailed({true, path, handled.error()});
            return FALSE;
        }
        return TRUE;
    }
    const std::string target = FileSystemPath(path);
    FileWriteOptions options;
    FileStamp written;
    options.written = &written;
    if (checked) {
        if (const FileStamp* kept = KeptFileVersion(target, StampOfFile(target))) {
            options.unchangedSince = *kept;
        }
    }
    const Status saved =
        ReplaceFileWith(target, [this](FileOutput& output) { return WriteRecords(output); }, options);
    if (!saved.ok()) {
        SaveFailed({true, path, saved.error()});
        return FALSE;
    }
    KeepFileVersion(target, written);
    m_lastFileError = DocumentError::None;
    m_lastFileMessage.clear();
    m_bModified = FALSE;
    m_hasFile = TRUE;
    return TRUE;
}

Status CNuvexDoc::WriteRecords(FileOutput& output)
{
    m_saving = TRUE;
    m_fileIndexTable.assign(m_objects.size(), -1);
    m_sizeTable.assign(m_objects.size(), -1);
    m_fileIndexByObject.clear();

    // First pass: which entries are written, under which file index.
    int32_t written = 0;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        const ComPtr<IObjectBase> object = ObjectBaseOf(m_objects[i].holder.Get());
        if (!object) {
            continue;
        }
        uint32_t size = 0;
        if (FAILED(object->GetSize(&size)) || size > INT32_MAX) {
            continue;
        }
        // A record kept as it was read is written as it was, also without
        // data; an object of ours with nothing to save is not written.
        if (size < 1 && !IsKeptObject(object.Get())) {
            continue;
        }
        m_sizeTable[i] = static_cast<int32_t>(size);
        m_fileIndexTable[i] = written++;
    }

    FileSink sink(output);
    sink.WriteI32(written);
    bool objectsSaved = true;
    struct ChildToWrite {
        ICollectionBase* child;
        CLSID factory;
        IID iid;
        uint32_t size;
    };
    std::vector<ChildToWrite> children;
    IHostDocument* host = GetHostDocument();
    for (size_t i = 0; i < m_objects.size() && sink.Ok(); ++i) {
        if (m_fileIndexTable[i] < 0) {
            continue;
        }
        IEntityRecord* holder = m_objects[i].holder.Get();
        const ComPtr<IObjectBase> object = ObjectBaseOf(holder);
        const auto size = static_cast<uint32_t>(m_sizeTable[i]);
        CLSID factory{};
        IID iid{};
        // The record goes straight into the output buffer: the object
        // saves its data behind the place kept for the header, which is
        // filled once the class ids are known.
        BYTE* place = sink.Claim(kRecordHeaderSize + size);
        std::memset(place + kRecordHeaderSize, 0, size);
        if (FAILED(object->Save(place + kRecordHeaderSize)) || FAILED(object->GetClassIds(&factory, &iid))) {
            objectsSaved = false;
        }
        PutGuid(place, factory);
        PutGuid(place + 16, iid);
        PutU32(place + 32, size);
        sink.Commit(kRecordHeaderSize + size);

        children.clear();
        int32_t childCount = 0;
        if (FAILED(holder->GetChildCount(&childCount))) {
            childCount = 0;
        }
        for (int32_t j = 0; j < childCount; ++j) {
            ICollectionBase* child = nullptr;
            if (FAILED(holder->GetChild(j, &child)) || child == nullptr) {
                continue;
            }
            ChildToWrite entry{child, {}, {}, 0};
            if (FAILED(child->GetClassIds(&entry.factory, &entry.iid)) ||
                FAILED(child->GetSize(host, &entry.size)) || entry.size > INT32_MAX) {
                continue;
            }
            children.push_back(entry);
        }
        sink.WriteI32(static_cast<int32_t>(children.size()));
        for (const ChildToWrite& entry : children) {
            sink.WriteGuid(entry.factory);
            sink.WriteGuid(entry.iid);
            sink.WriteU32(entry.size);
            BYTE* childPlace = sink.Claim(entry.size);
            std::memset(childPlace, 0, entry.size);
            // A child that cannot save its data fails the save: its record
            // would hold zeros in place of its content.
            if (FAILED(entry.child->Save(host, childPlace)) &&
                !IsSavedAsNoReference(entry.child, childPlace, entry.size)) {
                objectsSaved = false;
            }
            sink.Commit(entry.size);
        }
    }
    sink.Flush();

    m_saving = FALSE;
    m_fileIndexTable.clear();
    m_sizeTable.clear();
    m_fileIndexByObject.clear();

    if (!objectsSaved) {
        return Error{DocumentError::ObjectSaveFailed, {}};
    }
    return Ok{};
}
