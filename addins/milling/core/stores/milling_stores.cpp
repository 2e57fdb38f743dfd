// CMillingStores: the tool store and the machine store, read on demand and
// kept until their files change.
#include "addins/milling/core/stores/milling_stores.h"

#include "addins/milling/core/addin/milling_addin.h"
#include "platform/kernel/path.h"

namespace {

// The list and how it read, from the file.
void ReadStore(ToolStoreContent& content)
{
    content.read = content.tools.Read(content.path);
}

void ReadStore(MachineStoreContent& content)
{
    (void)content.machines.Read(content.path.c_str());
    content.read = content.machines.LastRead();
}

Status WriteStore(const CToolList& list, const std::string& path, const FileWriteOptions& options)
{
    return list.Save(path, options);
}

Status WriteStore(const CPostprocessorList& list, const std::string& path, const FileWriteOptions& options)
{
    return list.Write(path.c_str(), options);
}

void Hold(ToolStoreContent& content, const CToolList& list, const FileStamp& written)
{
    content.tools = list;
    content.read = ToolStoreReadResult{};
    content.read.stamp = written;
}

void Hold(MachineStoreContent& content, const CPostprocessorList& list, const FileStamp& written)
{
    content.machines = list;
    content.read = MachineStoreRead{};
    content.read.stamp = written;
}

} // namespace

template <class Content, class Traits>
CStoreFile<Content, Traits>::CStoreFile(std::string path)
{
    m_content.path = NativePath(path);
}

template <class Content, class Traits>
const Content& CStoreFile<Content, Traits>::Current()
{
    // A stamp that cannot tell a change in place of the same size (one made
    // within the clock's step of the read) is not trusted: the file is read
    // again until its stamp is old enough.
    if (!m_held || StampOfFile(m_content.path) != m_content.read.stamp ||
        StampTooRecent(m_content.read.stamp, m_readAt))
        Read();
    return m_content;
}

template <class Content, class Traits>
const Content& CStoreFile<Content, Traits>::Reload()
{
    Read();
    if (m_changed)
        m_changed();
    return m_content;
}

template <class Content, class Traits>
void CStoreFile<Content, Traits>::Read()
{
    m_readAt = RealTimeNow();
    ReadStore(m_content);
    m_held = true;
}

template <class Content, class Traits>
Status CStoreFile<Content, Traits>::Write(const typename Traits::List& list, const FileStamp& readVersion,
                                         StoreOverwrite how)
{
    FileStamp written;
    FileWriteOptions options;
    if (how == StoreOverwrite::IfUnchanged)
        options.unchangedSince = readVersion;
    options.written = &written;
    const Status status = WriteStore(list, m_content.path, options);
    if (!status.ok())
        return status;
    m_readAt = RealTimeNow();
    Hold(m_content, list, written);
    m_held = true;
    if (m_changed)
        m_changed();
    return Ok{};
}

template class CStoreFile<ToolStoreContent, ToolStoreTraits>;
template class CStoreFile<MachineStoreContent, MachineStoreTraits>;

CToolStore& CMillingStores::Tools()
{
    const std::string path = NativePath(ToolStorePath(StrimoProgramFolder()));
    if (m_tools == nullptr || m_tools->Path() != path) {
        m_tools = std::make_unique<CToolStore>(path);
        m_tools->SetChangeNotice([this]() { StoreChanged(); });
    }
    return *m_tools;
}

CMachineStore& CMillingStores::Machines()
{
    const std::string path = NativePath(MachineStorePath(StrimoProgramFolder()));
    if (m_machines == nullptr || m_machines->Path() != path) {
        m_machines = std::make_unique<CMachineStore>(path);
        m_machines->SetChangeNotice([this]() { StoreChanged(); });
    }
    return *m_machines;
}

CMillingStores::ListenToken CMillingStores::Listen(std::function<void()> changed)
{
    auto token = std::make_shared<const std::function<void()>>(std::move(changed));
    std::erase_if(m_listeners, [](const auto& listener) { return listener.expired(); });
    m_listeners.push_back(token);
    return token;
}

void CMillingStores::StoreChanged()
{
    // A listener may come or go while the others hear it: each is called
    // from a copy of the list, and only while its token is still held.
    const auto listeners = m_listeners;
    for (const auto& listener : listeners)
        if (const ListenToken held = listener.lock())
            (*held)();
}

bool ToolPlacesAsInFile(const ToolStoreReadResult& read)
{
    if (read.Whole())
        return true;
    if (!read.Damaged())
        return false; // missing or cannot be opened
    for (const ToolStoreProblem& problem : read.problems)
        if (problem.status != StrimoError::ToolStoreDuplicateName && problem.status != StrimoError::ToolStoreExtraLines)
            return false;
    return true;
}
