// CFileIndexMap: a document's file-index tables.
#include "objectmodel/file_index_map.h"

#include "platform/base/boundary.h"

// Negative indices and null objects are ignored. A later object for the same index replaces the
// earlier one.
void CFileIndexMap::AddLoaded(int32_t fileIndex, IUnknown* object)
{
    if (fileIndex >= 0 && object != nullptr) {
        m_loaded[fileIndex] = object;
    }
}

// A later index for the same object replaces the earlier one.
void CFileIndexMap::AddWritten(IUnknown* object, int32_t fileIndex)
{
    if (fileIndex >= 0 && object != nullptr) {
        m_written[object] = fileIndex;
    }
}

void CFileIndexMap::Clear()
{
    m_loaded.clear();
    m_written.clear();
}

// Only the written table is searched, so an object known only from loading gives -1 and E_FAIL.
HRESULT CFileIndexMap::GetFileIndexOf(IUnknown* object, int32_t* fileIndex)
try {
    if (fileIndex == nullptr) {
        return E_POINTER;
    }
    auto it = m_written.find(object);
    if (it == m_written.end()) {
        *fileIndex = -1;
        return E_FAIL;
    }
    *fileIndex = it->second;
    return S_OK;
} catch (...) { return TranslateCurrentException("IDocumentFileIndex::GetFileIndexOf"); }

// Only the loaded table is searched; a miss writes null.
HRESULT CFileIndexMap::GetObjectByFileIndex(int32_t fileIndex, IUnknown** object)
try {
    if (object == nullptr) {
        return E_POINTER;
    }
    auto it = m_loaded.find(fileIndex);
    if (it == m_loaded.end()) {
        *object = nullptr;
        return E_FAIL;
    }
    *object = it->second;
    return S_OK;
} catch (...) { return TranslateCurrentException("IDocumentFileIndex::GetObjectByFileIndex"); }
