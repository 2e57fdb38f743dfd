// CMillingOperationBase and CMillingOperation: features, names and the
// origin marker.
#include "addins/milling/core/milling_operation.h"

#include <cstdio>

#include "addins/milling/core/milling_addin.h"
#include "addins/milling/core/milling_job.h"
#include "addins/milling/core/origin_triad.h"
#include "icontrols.h"
#include "ientity.h"
#include "platform/controls/commctrl.h"
#include "ipostprocessor.h"

namespace {

constexpr uint32_t kOriginMarkerColour = 0xC4C4C4;

} // namespace

void CMillingOperationBase::AddFeature(std::unique_ptr<CMillingFeature> feature)
{
    if (feature != nullptr)
        m_features.push_back(std::move(feature));
}

void CMillingOperationBase::Draw(IGraphicsContext* context) const
{
    for (const auto& feature : m_features)
        feature->Draw(context);
}

CMillingOperation::CMillingOperation(const CMovePoint& origin, bool invertedZ)
    : m_invertedZ(invertedZ ? 1 : 0), m_origin(origin)
{
}

CMillingOperation::CMillingOperation(IPostprocessor* postprocessor, const std::string& name,
                                     const CMovePoint& origin, bool invertedZ)
    : m_invertedZ(invertedZ ? 1 : 0), m_origin(origin)
{
    m_postprocessor = postprocessor;
    m_name = name;
}

void CMillingOperation::AddFeature(std::unique_ptr<CMillingFeature> feature)
{
    if (feature == nullptr)
        return;
    IHostApplication* host = nullptr;
    m_addin = CMillingAddin::FromDocument(GetHostDocument(), &host);
    LoadAddinLanguage(host, m_language);
    // Chooses the least free number. For example, with "Phase 1" and "Phase 3" present, the
    // feature is named "Phase 2"; the loop ends because there are only finitely many features.
    if (feature->m_name.empty()) {
        // The add-in's language table is used when the add-in is found, otherwise the operation's
        // own; "Phase" is the default text for 30003.
        const std::string base = m_addin != nullptr ? m_addin->Language().GetStaticText(30003, "Phase")
                                                    : m_language.GetStaticText(30003, "Phase");
        for (long n = 1;; ++n) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, " %ld", n);
            const std::string name = base + suffix;
            bool taken = false;
            for (const auto& existing : m_features)
                taken = taken || existing->m_name == name;
            if (!taken) {
                feature->m_name = name;
                break;
            }
        }
    }
    // The pointer is kept before ownership moves on, to key the tree item recorded below.
    CMillingFeature* added = feature.get();
    CMillingOperationBase::AddFeature(std::move(feature));
    // Without a job, the feature is only stored.
    if (m_job != nullptr)
        m_job->MarkModified();
    ITreeControl* tree = m_job != nullptr ? m_job->FeaturesTree() : nullptr;
    // The item is added only when the job shows a Features tree and this operation already has an
    // item in it.
    if (tree != nullptr && m_treeItem != nullptr) {
        HTREEITEM item = nullptr;
        tree->InsertItem(added->m_name.c_str(), m_treeItem, TVI_LAST, &item);
        tree->Expand(m_treeItem, TVE_EXPAND);
        // Recording the item lets RemoveFeature delete it later.
        m_featureItems[added] = item;
    }
}

HTREEITEM CMillingOperation::FeatureTreeItem(const CMillingFeature* feature) const
{
    const auto found = m_featureItems.find(feature);
    return found != m_featureItems.end() ? found->second : nullptr;
}

void CMillingOperation::RemoveFeature(long index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_features.size())
        return;
    // The feature's pointer is read before erasing, since it is the key of its tree item.
    const CMillingFeature* feature = m_features[static_cast<size_t>(index)].get();
    ITreeControl* tree = m_job != nullptr ? m_job->FeaturesTree() : nullptr;
    // The tree item goes only when both the item and the tree are there; the map entry is dropped
    // either way.
    if (HTREEITEM item = FeatureTreeItem(feature); item != nullptr && tree != nullptr)
        tree->DeleteItem(item);
    m_featureItems.erase(feature);
    // Erasing destroys the feature, so `feature` must not be used after this point.
    m_features.erase(m_features.begin() + index);
    if (m_job != nullptr)
        m_job->MarkModified();
}

IHostDocument* CMillingOperation::GetHostDocument() const
{
    return m_job != nullptr ? m_job->GetDocument() : nullptr;
}

std::string CMillingOperation::MachineNameForRecord() const
{
    if (m_postprocessor == nullptr)
        return m_machineName;
    char buffer[1024] = {};
    // When the postprocessor cannot name itself, the name read from the stored record is used.
    if (FAILED(m_postprocessor->GetName(buffer)))
        return m_machineName;
    // Forces a terminator at the buffer's end, so the returned string stays within the buffer.
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

void CMillingOperation::Draw(IGraphicsContext* context) const
{
    // A null context draws nothing at all.
    if (context == nullptr)
        return;
    // The origin marker is drawn first, so the features draw over it.
    DrawOriginTriad(context, m_origin, m_invertedZ != 0, kOriginMarkerColour);
    CMillingOperationBase::Draw(context);
}
