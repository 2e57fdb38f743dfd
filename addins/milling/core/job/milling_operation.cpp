// CMillingOperationBase and CMillingOperation: features, names and the
// origin marker.
#include "addins/milling/core/job/milling_operation.h"

#include <cstdio>

#include "addins/milling/core/addin/milling_addin.h"
#include "addins/milling/core/job/milling_job.h"
#include "addins/milling/core/simulation/origin_triad.h"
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

size_t CMillingOperationBase::ProgramEndFeature() const
{
    // Walks back from the last feature so that the unsigned index never goes below zero. For
    // example, with features A (with moves), B (none) and C (none), it returns 0. With no feature
    // that has moves, the loop ends and the count is returned.
    for (size_t i = m_features.size(); i > 0; --i)
        if (!m_features[i - 1]->Moves().empty())
            return i - 1;
    return m_features.size();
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
    // m_addin and the language table are taken again from the job's document on every add, so they
    // follow whatever job the operation belongs to now.
    m_addin = CMillingAddin::FromDocument(GetHostDocument(), &host);
    LoadAddinLanguage(host, m_language);
    // Picks the least free number. For example, with features "Phase 1" and "Phase 3" present, n=1
    // is taken, so the new feature gets "Phase 2"; the loop always ends because there are only
    // finitely many features.
    if (feature->m_name.empty()) {
        // Text 30003 comes from the add-in's language table when the add-in is found, otherwise
        // from the operation's own table; either way "Phase" is the default.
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
    // The raw pointer is kept because ownership moves into m_features on the next line, and the
    // tree items are keyed by this pointer.
    CMillingFeature* added = feature.get();
    CMillingOperationBase::AddFeature(std::move(feature));
    // An operation not yet in a job only stores the feature: it marks nothing modified and adds no
    // tree items.
    if (m_job == nullptr)
        return;
    m_job->MarkModified();
    // Only a feature computed from source curves makes the job listen to the drawing's undo
    // history.
    if (!added->SourceCurves().empty())
        m_job->WatchDrawing();
    for (const CMillingJob::FeaturesTree& shown : m_job->FeaturesTrees()) {
        const HTREEITEM parent = TreeItem(shown.tree);
        // A tree in which this operation has no item of its own gets no item for the feature.
        if (parent == nullptr)
            continue;
        HTREEITEM item = nullptr;
        shown.tree->InsertItem(added->m_name.c_str(), parent, TVI_LAST, &item);
        shown.tree->Expand(parent, TVE_EXPAND);
        // Recording the item lets RemoveFeature and RelabelFeature find it in this tree later.
        SetFeatureTreeItem(shown.tree, added, item);
    }
}

HTREEITEM CMillingOperation::TreeItem(const ITreeControl* tree) const
{
    const auto found = m_treeItems.find(tree);
    return found != m_treeItems.end() ? found->second.operation : nullptr;
}

HTREEITEM CMillingOperation::FeatureTreeItem(const ITreeControl* tree, const CMillingFeature* feature) const
{
    const auto found = m_treeItems.find(tree);
    if (found == m_treeItems.end())
        return nullptr;
    const auto item = found->second.features.find(feature);
    return item != found->second.features.end() ? item->second : nullptr;
}

void CMillingOperation::SetTreeItem(const ITreeControl* tree, HTREEITEM item)
{
    // operator[] creates the tree's entry if it is missing; the feature items recorded for the
    // earlier operation item are dropped and must be set again.
    TreeItems& items = m_treeItems[tree];
    items.operation = item;
    items.features.clear();
}

void CMillingOperation::SetFeatureTreeItem(const ITreeControl* tree, const CMillingFeature* feature, HTREEITEM item)
{
    // For an unknown tree, this also creates an entry whose operation item is null.
    m_treeItems[tree].features[feature] = item;
}

void CMillingOperation::RelabelFeature(const CMillingFeature* feature, const std::string& label) const
{
    if (m_job == nullptr)
        return;
    for (const CMillingJob::FeaturesTree& shown : m_job->FeaturesTrees())
        if (HTREEITEM item = FeatureTreeItem(shown.tree, feature); item != nullptr)
            shown.tree->SetItemText(item, label.c_str());
}

void CMillingOperation::RemoveFeature(long index)
{
    // An index out of range is ignored.
    if (index < 0 || static_cast<size_t>(index) >= m_features.size())
        return;
    const CMillingFeature* feature = m_features[static_cast<size_t>(index)].get();
    // The items are deleted while the feature still exists, because its pointer is the key that
    // finds them.
    if (m_job != nullptr)
        for (const CMillingJob::FeaturesTree& shown : m_job->FeaturesTrees())
            if (HTREEITEM item = FeatureTreeItem(shown.tree, feature); item != nullptr)
                shown.tree->DeleteItem(item);
    // The feature is forgotten in every recorded tree, including those the job no longer lists.
    for (auto& [tree, items] : m_treeItems)
        items.features.erase(feature);
    // Erasing destroys the feature, so `feature` is not used after this point.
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
    // If the postprocessor cannot name itself, the name read from the stored record is used
    // instead.
    if (FAILED(m_postprocessor->GetName(buffer)))
        return m_machineName;
    // Forces a terminator at the buffer's end, so the conversion to std::string stops within the
    // buffer.
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

std::string CMillingOperation::TreeLabel() const
{
    // The postprocessor's name, as the record keeps it, so that the label
    // reads the same once the drawing is saved and opened again.
    const std::string machine = MachineNameForRecord();
    // For example, operation "Op 1" with no postprocessor and no stored name gives "Op 1 <NO
    // MACHINE>".
    return m_name + " <" + (machine.empty() ? "NO MACHINE" : machine) + ">";
}

void CMillingOperation::Draw(IGraphicsContext* context) const
{
    // A null context draws nothing: neither the marker nor the features.
    if (context == nullptr)
        return;
    // The marker is drawn first, so the features' toolpaths are drawn over it.
    DrawOriginTriad(context, m_origin, m_invertedZ != 0, kOriginMarkerColour);
    CMillingOperationBase::Draw(context);
}
