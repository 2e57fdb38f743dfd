// Reading the "nvx" document file: after the framing check of the whole
// file, the second pass creates each object and its children through the
// class factories the file names, keeps records of classes no loaded add-in
// makes as they were read (kept_record.h), leaves out records whose objects
// refuse their data (counting both by kind), and lets references resolve
// once every record is in.
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "host/document/document_file_internal.h"
#include "host/document/host_document.h"
#include "host/document/kept_record.h"
#include "host/document/nuvex_doc.h"
#include "host/document/pooled_entity_record.h"
#include "ientitycomponent.h"
#include "objectmodel/entity_record.h"
#include "platform/kernel/file_read.h"

using namespace document_file;

namespace {

// A new object of the class that factory makes for iid, as the interface
// wanted; null when there is no factory or it makes nothing.
template <class Interface>
ComPtr<Interface> CreateFromFile(IClassFactory* factory, const IID& iid, const IID& wanted)
{
    ComPtr<Interface> result;
    if (factory == nullptr) {
        return result;
    }
    ComPtr<IUnknown> made;
    if (FAILED(factory->CreateInstance(nullptr, iid, made.ReceiveVoid())) || !made) {
        return result;
    }
    if (FAILED(made->QueryInterface(wanted, result.ReceiveVoid()))) {
        result.Reset();
    }
    return result;
}

// The class factories of one read, looked up once per class id: a file
// names few classes, most of them many times.
class FactoryCache {
public:
    explicit FactoryCache(IDocumentServices& services) : m_services(services) {}

    IClassFactory* Find(const CLSID& clsid)
    {
        for (size_t i = 0; i < m_count; ++i) {
            if (m_entries[i].clsid == clsid) {
                return m_entries[i].factory;
            }
        }
        IClassFactory* factory = m_services.GetClassFactoryForClsid(clsid);
        // A file of many classes asks the services for the rest each time.
        if (m_count < kEntries) {
            m_entries[m_count++] = {clsid, factory};
        }
        return factory;
    }

private:
    static constexpr size_t kEntries = 16;
    struct Entry {
        CLSID clsid;
        IClassFactory* factory;
    };
    IDocumentServices& m_services;
    Entry m_entries[kEntries] = {};
    size_t m_count = 0;
};

// One record as the second pass reads it: the class factory the file names
// for it (null when none is loaded), the interface, and its data.
struct LoadedRecord {
    // The byte of the file where the record starts.
    size_t start = 0;
    CLSID factoryId{};
    IClassFactory* factory = nullptr;
    IID iid{};
    uint32_t size = 0;
    const BYTE* data = nullptr;
};

// What a person calls the objects of a class, for the notice of records
// left out; classes the host does not know are named by their ids.
std::string KindOfRecord(const CLSID& factory, const IID& iid, bool child)
{
    struct Kind {
        const IID* iid;
        const char* name;
    };
    static const Kind kKinds[] = {
        {&IID_IModelObject, "model"},
        {&IID_IIdGroup, "group reference"},
        {&IID_IAttributeSet, "attribute set"},
        {&IID_ICollectionB, "colour"},
        {&IID_ICollectionC, "named collection"},
        {&IID_ILineEntity, "line"},
        {&IID_IArcEntity, "arc"},
        {&IID_ICurveSetEntity, "curve set"},
    };
    for (const Kind& kind : kKinds) {
        if (*kind.iid == iid) {
            return kind.name;
        }
    }
    return std::string(child ? "attached item" : "object") + " of class " + GuidToText(factory) + " " +
           GuidToText(iid);
}

Status ReadLoadedRecord(DocumentByteReader& reader, FactoryCache& factories, LoadedRecord& record)
{
    const size_t start = reader.Position();
    record = LoadedRecord{};
    record.start = start;
    Status check = ReadRecordHeader(reader, record.factoryId, record.iid, record.size);
    if (check.ok()) {
        record.factory = factories.Find(record.factoryId);
        check = ReadRecordData(reader, start, record.size, true, record.data);
    }
    return check;
}

// The record's bytes, to be kept as they are.
KeptRecordBytes KeptBytesOf(const LoadedRecord& record)
{
    KeptRecordBytes bytes;
    bytes.factory = record.factoryId;
    bytes.iid = record.iid;
    if (record.size > 0) {
        bytes.data.assign(record.data, record.data + record.size);
    }
    return bytes;
}

} // namespace

BOOL CNuvexDoc::OnOpenDocument(const char* path)
{
    if (path == nullptr) {
        return FALSE;
    }
    // A pipe, a device or a folder is told as what it is, whatever its
    // name's extension: no add-in's handler is asked to read it.
    if (const std::optional<Error> kind = NonRegularFileAt(FileSystemPath(path))) {
        SetFileFailure({false, path, *kind});
        ReportFileProblem(m_lastFileMessage);
        return FALSE;
    }
    if (PathExtension(path) != kDocumentExtension) {
        const Status handled = RunFileTypeHandler(*this, path, kFileOpenCode);
        if (!handled.ok()) {
            SetFileFailure({false, path, handled.error()});
            ReportFileProblem(m_lastFileMessage);
            return FALSE;
        }
        return TRUE;
    }
    // Only a regular file, opened without waiting on it: a pipe or a
    // device named on the command line never holds the program up.
    const Result<ReadableFile> file = ReadableFile::Open(FileSystemPath(path), kMaxDrawingBytes);
    if (!file.ok()) {
        SetFileFailure({false, path, file.error()});
        ReportFileProblem(m_lastFileMessage);
        return FALSE;
    }
    DocumentByteReader reader(file.value().Descriptor(), static_cast<size_t>(file.value().Size()));
    Status check = Ok{};
    // Records read from a file another program changed meanwhile may come
    // from two versions of it: the read fails, and the drawing that was
    // there stays. The version read, with the digest of its bytes, is what
    // a later save over this file checks the file still holds.
    FileStamp version;
    const auto readWhole = [&file, &version]() -> Status {
        Result<FileStamp> read = file.value().ReadVersion();
        if (!read.ok()) {
            return read.error();
        }
        version = read.value();
        return Ok{};
    };
    if (!ReadDocument(reader, &check, readWhole)) {
        SetFileFailure({false, path, check.error()});
        ReportFileProblem(m_lastFileMessage);
        return FALSE;
    }
    KeepFileVersion(FileSystemPath(path), version);
    m_hasFile = TRUE;
    m_bModified = FALSE;
    // The name the file has on the disk, which the framework's name for the
    // document then takes (see SetPathName).
    m_openedPath = {path, file.value().Path()};
    // What was left out is not saved over the file without the person's
    // choice of name: the file keeps the records that could not be read,
    // and the data after its last record, for repair. Records of a class no
    // loaded add-in makes need no new name: they are saved as they were.
    m_needsNewName = m_trailingDataAt || !m_leftOut.empty() ? TRUE : FALSE;
    ReportFileProblem(DescribeReadNotice(path));
    return TRUE;
}

void CNuvexDoc::RecordCounts::Count(std::string kind, size_t at)
{
    const auto [place, added] = places.try_emplace(kind, kinds.size());
    if (added) {
        kinds.push_back({std::move(kind), 1, at});
    } else {
        ++kinds[place->second].count;
    }
}

namespace {

// How many kinds a notice names one by one; the others are counted, so
// that a file of thousands of classes gives a notice that can be read.
constexpr size_t kNamedKinds = 5;

// "line" or "lines", "object of class ..." or "objects of class ...".
std::string Plural(const std::string& kind, size_t count)
{
    if (count == 1) {
        return kind;
    }
    const size_t ofClass = kind.find(" of class ");
    return ofClass == std::string::npos ? kind + "s" : kind.substr(0, ofClass) + "s" + kind.substr(ofClass);
}

// "2 lines, 1 object of class ..." with each entry's `detail` behind it,
// the first kNamedKinds kinds named, then "and 7 records of 3 other kinds".
std::string CountedKinds(const std::vector<CNuvexDoc::RecordsOfKind>& counts, size_t& total,
                         const std::function<std::string(const CNuvexDoc::RecordsOfKind&)>& detail)
{
    total = 0;
    std::string kinds;
    size_t others = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        const CNuvexDoc::RecordsOfKind& entry = counts[i];
        total += entry.count;
        if (i >= kNamedKinds) {
            others += entry.count;
            continue;
        }
        kinds += kinds.empty() ? "" : ", ";
        kinds += std::to_string(entry.count) + " " + Plural(entry.kind, entry.count) + detail(entry);
    }
    if (counts.size() > kNamedKinds) {
        const size_t otherKinds = counts.size() - kNamedKinds;
        kinds += " and " + std::to_string(others) + (others == 1 ? " record" : " records") + " of " +
                 std::to_string(otherKinds) + (otherKinds == 1 ? " other kind" : " other kinds");
    }
    return kinds;
}

} // namespace

void CNuvexDoc::CountLeftOut(std::string kind, size_t at) { m_leftOut.Count(std::move(kind), at); }

void CNuvexDoc::CountKept(std::string kind, size_t at) { m_kept.Count(std::move(kind), at); }

std::string CNuvexDoc::DescribeReadNotice(const std::string& path) const
{
    std::string text;
    if (!m_kept.empty()) {
        size_t total = 0;
        const std::string kinds =
            CountedKinds(m_kept.kinds, total, [](const RecordsOfKind&) { return std::string(); });
        text = "The drawing \"" + path + "\" holds " + std::to_string(total) +
               (total == 1 ? " record" : " records") + " that no loaded add-in makes: " + kinds +
               ". They are not shown, and are kept as they were read: saving the drawing writes them back "
               "unchanged.";
    }
    if (!m_leftOut.empty()) {
        text += text.empty() ? "" : " ";
        text += LeftOutSentence(path);
    }
    if (m_trailingDataAt) {
        text += text.empty() ? "The drawing \"" + path + "\" holds" : std::string(" It also holds");
        text += " data after its last record (" + AtByte(*m_trailingDataAt) +
                "), which was not read: the file may be damaged, cut short of its count, or two files joined.";
    }
    if (m_leftOut.empty() && !m_trailingDataAt) {
        return text;
    }
    return text + " The file itself is unchanged; saving asks for a new name so that it stays as it is.";
}

std::string CNuvexDoc::LeftOutSentence(const std::string& path) const
{
    size_t total = 0;
    // Where the first one starts, so that the damage can be found.
    const std::string kinds = CountedKinds(m_leftOut.kinds, total, [](const RecordsOfKind& entry) {
        return " (could not be read, the first at byte " + std::to_string(entry.firstAt) + ")";
    });
    return "The drawing \"" + path + "\" was opened without " + std::to_string(total) +
           (total == 1 ? " record: " : " records: ") + kinds + ".";
}

BOOL CNuvexDoc::LoadDocumentBytes(const BYTE* data, size_t size)
{
    DocumentByteReader reader(data, size);
    return ReadDocument(reader);
}

BOOL CNuvexDoc::ReadDocument(DocumentByteReader& reader) { return ReadDocument(reader, nullptr); }

BOOL CNuvexDoc::ReadDocument(DocumentByteReader& reader, Status* fault, const std::function<Status()>& confirm)
{
    m_leftOut.clear();
    m_kept.clear();
    m_trailingDataAt.reset();
    m_lastFileMessage.clear();
    // First pass: the framing of every record, before anything changes.
    ParsedDocumentFile parsed;
    Status check = CheckDocumentFile(reader, parsed);
    if (check.ok() && !reader.Rewind()) {
        check = WithReaderFailure(reader, Error{reader.Failure(), {}});
    }
    if (!check.ok()) {
        m_lastFileError = DocumentErrorOf(check.error());
        if (fault != nullptr) {
            *fault = check;
        }
        return FALSE;
    }
    // Second pass: the objects, in place of the drawing taken aside. It
    // meets a fault only when the file changed between the passes; what it
    // loaded is dropped again and the drawing is back.
    DrawingAside earlier = TakeDrawingAside();
    check = LoadRecords(reader, parsed.objectCount);
    if (check.ok() && confirm) {
        check = confirm();
    }
    if (!check.ok()) {
        PutDrawingBack(earlier);
        m_leftOut.clear();
        m_kept.clear();
        m_lastFileError = DocumentErrorOf(check.error());
        if (fault != nullptr) {
            *fault = check;
        }
        return FALSE;
    }
    LetGoOfDrawing(earlier);
    m_lastFileError = DocumentError::None;
    m_trailingDataAt = parsed.trailingDataAt;
    return TRUE;
}

Status CNuvexDoc::LoadRecords(DocumentByteReader& reader, size_t objectCount)
{
    IHostDocument* host = GetHostDocument();
    size_t count = 0;
    if (reader.Remaining() > 0) {
        Status check = ReadObjectCount(reader, count);
        if (!check.ok()) {
            return WithReaderFailure(reader, std::move(check));
        }
    }
    if (count != objectCount) {
        // The file changed between the check and the read.
        return Error{DocumentError::ReadFailed, "the file changed while it was read"};
    }
    m_objects.reserve(objectCount);
    m_reading = TRUE;
    m_recordsRead = 0;
    m_skippedFileIndexes.clear();
    FactoryCache factories(m_services);
    CHolderArena holders;
    std::vector<ComPtr<IObjectBase>> refused;
    Status check = Ok{};
    for (size_t k = 0; k < objectCount && check.ok(); ++k) {
        m_recordsRead = k;
        LoadedRecord record;
        check = ReadLoadedRecord(reader, factories, record);
        if (!check.ok()) {
            break;
        }
        ComPtr<IObjectBase> object = CreateFromFile<IObjectBase>(record.factory, record.iid, IID_IObjectBase);
        size_t childCount = 0;
        if (!object) {
            // No loaded add-in makes the class: the record and its
            // children are kept as they were read, in their place.
            CountKept(KindOfRecord(record.factoryId, record.iid, false), record.start);
            ComPtr<IEntityRecord> holder = MakeLoadedHolder(holders);
            holder->SetObject(static_cast<IObjectBase*>(new CKeptObject(KeptBytesOf(record))));
            check = ReadChildCount(reader, childCount);
            for (size_t j = 0; j < childCount && check.ok(); ++j) {
                LoadedRecord childRecord;
                check = ReadLoadedRecord(reader, factories, childRecord);
                if (check.ok()) {
                    holder->AddChild(new CKeptChild(KeptBytesOf(childRecord)));
                }
            }
            m_objects.push_back(ObjectListEntry{0, static_cast<int32_t>(k), std::move(holder)});
            continue;
        }
        object->SetHostDocument(host);
        if (FAILED(object->Load(record.size, record.data))) {
            // The object refused its data: it would stand in the drawing
            // with default content and be saved so. It is left out with its
            // children and counted; the file indexes of later records stay
            // as they are. It still hears when the read ends, so that it
            // can say why.
            refused.push_back(std::move(object));
            CountLeftOut(KindOfRecord(record.factoryId, record.iid, false), record.start);
            m_skippedFileIndexes.push_back(static_cast<int32_t>(k));
            check = ReadChildCount(reader, childCount);
            for (size_t j = 0; j < childCount && check.ok(); ++j) {
                check = SkipRecord(reader);
            }
            continue;
        }
        check = ReadChildCount(reader, childCount);
        ComPtr<IEntityRecord> holder = MakeLoadedHolder(holders);
        holder->SetObject(object.Get());
        for (size_t j = 0; j < childCount && check.ok(); ++j) {
            LoadedRecord childRecord;
            check = ReadLoadedRecord(reader, factories, childRecord);
            if (!check.ok()) {
                break;
            }
            ComPtr<ICollectionBase> child =
                CreateFromFile<ICollectionBase>(childRecord.factory, childRecord.iid, IID_ICollectionBase);
            if (!child) {
                // Kept as read, in its place among the object's children.
                CountKept(KindOfRecord(childRecord.factoryId, childRecord.iid, true), childRecord.start);
                holder->AddChild(new CKeptChild(KeptBytesOf(childRecord)));
                continue;
            }
            if (FAILED(child->Load(host, childRecord.size, childRecord.data))) {
                CountLeftOut(KindOfRecord(childRecord.factoryId, childRecord.iid, true), childRecord.start);
                continue;
            }
            holder->AddChild(child.Get());
        }
        m_objects.push_back(ObjectListEntry{0, static_cast<int32_t>(k), std::move(holder)});
    }
    if (!check.ok()) {
        m_reading = FALSE;
        m_skippedFileIndexes.clear();
        return WithReaderFailure(reader, std::move(check));
    }

    m_recordsRead = objectCount;

    // Every record is in: objects may now link to each other. References
    // name their target by file index, which ObjectOfFileIndex answers.
    for (ObjectListEntry& entry : m_objects) {
        IEntityRecord* holder = entry.holder.Get();
        if (const ComPtr<IObjectBase> object = ObjectBaseOf(holder)) {
            object->SetHostDocument(nullptr);
        }
        int32_t childCount = 0;
        holder->GetChildCount(&childCount);
        for (int32_t j = 0; j < childCount;) {
            ICollectionBase* child = nullptr;
            if (FAILED(holder->GetChild(j, &child)) || child == nullptr) {
                ++j;
                continue;
            }
            IUnknown* replacement = child;
            child->Resolve(host, &replacement);
            if (replacement == child) {
                ++j;
                continue;
            }
            ComPtr<ICollectionBase> resolved;
            if (replacement != nullptr) {
                replacement->QueryInterface(IID_ICollectionBase, resolved.ReceiveVoid());
            }
            holder->SetChild(j, resolved.Get());
            if (resolved) {
                ++j;
            } else {
                // The reference named nothing and is gone from the list.
                --childCount;
            }
        }
    }
    for (const ComPtr<IObjectBase>& object : refused) {
        object->SetHostDocument(nullptr);
    }
    m_reading = FALSE;
    m_skippedFileIndexes.clear();
    return Ok{};
}
