// CFeaturesPane: the Features tree and its popup actions.
#include "addins/milling/core/panes/features_pane.h"

#include "addins/milling/core/commands/command_events.h"
#include "addins/milling/core/addin/milling_addin.h"
#include "addins/milling/core/job/milling_job.h"
#include "icontrols.h"
#include "ihost.h"
#include "platform/base/boundary.h"
#include "platform/controls/commctrl.h"
#include "platform/user/commdlg.h"

namespace {

// The tree event OnEvent handles; its value is a TreeEventRecord, of which only the right click
// with a point is used.
constexpr LONG kEventTree = 0x2000000;
// The event of a chosen popup item; its value points to the item's uint32_t id, one of
// FeaturesPaneItem.
constexpr LONG kEventPopupItem = 0x8000000;
// A right click counts only on an item's icon, label or state icon.
constexpr UINT kHitOnItem = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
// Passed as the flags of AddPopupMenuItem, with id 0 and no text, to put a separator before
// "Delete".
constexpr LONG kPopupSeparator = 0x800;

} // namespace

// The word for hidden comes from the language table (entry 30006, "Hidden" as fallback), so labels
// follow the add-in's language.
std::string CFeaturesPane::FeatureLabel(const CMillingFeature& feature)
{
    return feature.GetLabel(m_language.GetStaticText(30006, "Hidden"));
}

// After JobGone has cleared m_job, LeaveJob touches nothing, so a job that went first is not
// called.
CFeaturesPane::~CFeaturesPane() { LeaveJob(); }

void CFeaturesPane::LeaveJob()
{
    if (m_job == nullptr)
        return;
    // The tree is taken from the job before the pane itself, both through the job that was joined
    // in Create.
    m_job->RemoveFeaturesTree(m_tree);
    m_job->RemovePane(this);
    m_job = nullptr;
}

HRESULT CFeaturesPane::Create(IHostDocument* document, LONG, LONG_PTR context)
{
    return GuardedCall("CFeaturesPane::Create", [&]() -> HRESULT {
        // Create can run again on the same pane, so the previous job first drops this pane and its
        // tree.
        LeaveJob();
        auto* tree = reinterpret_cast<ITreeControl*>(context);
        // Made again for its page (the drawing was read anew): the items
        // of the job shown before go, so the tree shows the job once.
        if (tree != nullptr && tree == m_tree && m_rootItem != nullptr)
            tree->DeleteItem(m_rootItem);
        // Reset even for another tree: the old root belongs to the old tree.
        m_rootItem = nullptr;
        m_document = document;
        m_tree = tree;
        // Without a document m_job stays null, so OnEvent ignores every event.
        if (document == nullptr)
            return S_OK;
        // Also fills m_language, which every label and menu text below reads.
        m_addin = AddinWithLanguage(document, m_language);
        CMillingJob* job = FindMillingJob(document);
        if (job == nullptr || m_tree == nullptr)
            return S_OK;
        m_job = job;
        // Joining the job lets it call JobGone when it goes before the pane.
        m_job->AddPane(this);

        m_tree->InsertItem(m_language.GetStaticText(20019, "Milling 2.5D"), TVI_ROOT, TVI_LAST, &m_rootItem);
        // The job keeps tree and root so operations added later get their items without this pane.
        m_job->AddFeaturesTree(m_tree, m_rootItem);
        for (long i = 0; i < m_job->GetOperationCount(); ++i) {
            CMillingOperation& operation = *m_job->GetOperation(i);
            HTREEITEM operationItem = nullptr;
            m_tree->InsertItem(operation.TreeLabel().c_str(), m_rootItem, TVI_LAST, &operationItem);
            operation.SetTreeItem(m_tree, operationItem);
            for (size_t j = 0; j < operation.GetFeatureCount(); ++j) {
                CMillingFeature* feature = operation.GetFeature(j);
                HTREEITEM featureItem = nullptr;
                m_tree->InsertItem(FeatureLabel(*feature).c_str(), operationItem, TVI_LAST, &featureItem);
                operation.SetFeatureTreeItem(m_tree, feature, featureItem);
            }
            // Only the active operation is bold and expanded; with three operations and active
            // index 1, only the second item is bold.
            if (i == m_job->GetActiveOperation()) {
                m_tree->Expand(m_rootItem, TVE_EXPAND);
                m_tree->SetItemState(operationItem, TVIS_BOLD, TVIS_BOLD);
                m_tree->Expand(operationItem, TVE_EXPAND);
            }
        }
        return S_OK;
    });
}

HRESULT CFeaturesPane::OnEvent(LONG event, void* value, LONG, LONG, LONG* result)
{
    return GuardedCall("CFeaturesPane::OnEvent", [&]() -> HRESULT {
        // Set before any early return, so every event answers 0.
        if (result != nullptr)
            *result = 0;
        // Until Create has bound a job, tree and document, nothing is handled.
        if (value == nullptr || m_job == nullptr || m_tree == nullptr || m_document == nullptr)
            return S_OK;
        if (event == kEventTree) {
            const auto* record = static_cast<const TreeEventRecord*>(value);
            if (record->code == kTreeEventRightClick && record->data != nullptr)
                OnRightClick(*static_cast<const POINT*>(record->data));
        } else if (event == kEventPopupItem) {
            OnPopupItem(*static_cast<const uint32_t*>(value));
        }
        return S_OK;
    });
}

void CFeaturesPane::OnRightClick(const POINT& point)
{
    UINT flags = 0;
    HTREEITEM item = nullptr;
    // The point is in tree client coordinates; a click beside an item's icon, label or state icon
    // opens no menu.
    if (FAILED(m_tree->HitTest(point.x, point.y, &flags, &item)) || (flags & kHitOnItem) == 0 || item == nullptr)
        return;
    // The indices are kept for OnPopupItem; a negative operation index opens no menu, a negative
    // feature index means an operation item.
    if (!m_job->FindTreeItem(m_tree, item, &m_operationIndex, &m_featureIndex) || m_operationIndex < 0)
        return;
    LONG x = point.x;
    LONG y = point.y;
    // x and y start as the client point, so the menu still opens if the conversion leaves them
    // unchanged.
    m_tree->ClientToScreen(point.x, point.y, &x, &y);
    m_document->CreatePopupMenu();
    if (m_featureIndex < 0) {
        m_document->AddPopupMenuItem(this, 0, kFeaturesItemSetActive, m_language.GetStaticText(20040, "Set Active"));
        m_document->AddPopupMenuItem(this, kPopupSeparator, 0, "");
        m_document->AddPopupMenuItem(this, 0, kFeaturesItemDeleteOperation, m_language.GetStaticText(20041, "Delete"));
    } else {
        const CMillingFeature* feature =
            m_job->GetOperation(m_operationIndex)->GetFeature(static_cast<size_t>(m_featureIndex));
        // Only the opposite of the feature's present visibility is offered.
        if (feature->m_hidden != 0)
            m_document->AddPopupMenuItem(this, 0, kFeaturesItemShow, m_language.GetStaticText(30005, "Show"));
        else
            m_document->AddPopupMenuItem(this, 0, kFeaturesItemHide, m_language.GetStaticText(30004, "Hide"));
        m_document->AddPopupMenuItem(this, kPopupSeparator, 0, "");
        m_document->AddPopupMenuItem(this, 0, kFeaturesItemDeleteFeature, m_language.GetStaticText(20041, "Delete"));
    }
    // The chosen item comes back later as kEventPopupItem and acts on the indices kept above.
    m_document->TrackPopupMenu(0, x, y);
}

bool CFeaturesPane::ConfirmDelete(const std::string& what)
{
    HWND owner = nullptr;
    if (m_document != nullptr)
        owner = FirstViewWindow(m_document);
    // For example: "Delete the feature "Slot" of "Operation 1"?" with the warning below it.
    const std::string question = "Delete " + what + "?\n\nThe deletion cannot be undone.";
    // MB_DEFBUTTON2 makes No the default button, so pressing Enter deletes nothing.
    return ::MessageBoxA(owner, question.c_str(), m_language.GetStaticText(20019, "Milling 2.5D"),
                         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void CFeaturesPane::OnPopupItem(uint32_t item)
{
    // The indices are those of the last right click; the job may have
    // changed since, so each action looks its object up again.
    CMillingOperation* operation = m_job->GetOperation(m_operationIndex);
    // An operation index that no longer gives an operation ends here, without a redraw.
    if (operation == nullptr)
        return;
    CMillingFeature* feature =
        m_featureIndex >= 0 ? operation->GetFeature(static_cast<size_t>(m_featureIndex)) : nullptr;
    switch (item) {
    case kFeaturesItemSetActive:
        // Set Active and deleting an operation belong to an operation item's menu; a kept feature
        // index means the last click was on a feature.
        if (m_featureIndex >= 0)
            return;
        m_job->SetActiveOperation(m_operationIndex);
        break;
    case kFeaturesItemDeleteOperation:
        if (m_featureIndex >= 0)
            return;
        // With one feature: Delete the operation "Pocket" with its 1 feature?
        if (!ConfirmDelete("the operation \"" + operation->GetName() + "\" with its " +
                           std::to_string(operation->GetFeatureCount()) +
                           (operation->GetFeatureCount() == 1 ? " feature" : " features")))
            return;
        m_job->DeleteOperation(m_operationIndex);
        // Cleared so a later item of the same menu cannot act on whatever operation now has that
        // index.
        m_operationIndex = -1;
        break;
    case kFeaturesItemHide:
    case kFeaturesItemShow:
        if (feature == nullptr)
            return;
        // Show makes the feature visible, Hide hides it.
        feature->SetVisible(item == kFeaturesItemShow);
        m_job->MarkModified();
        // Every window's tree shows the new label.
        operation->RelabelFeature(feature, FeatureLabel(*feature));
        break;
    case kFeaturesItemDeleteFeature:
        if (feature == nullptr)
            return;
        if (!ConfirmDelete("the feature \"" + feature->m_name + "\" of \"" + operation->GetName() + "\""))
            return;
        operation->RemoveFeature(m_featureIndex);
        // Cleared for the same reason as the operation index above.
        m_featureIndex = -1;
        // Removing a feature changes the program, so the NC code pane is filled again.
        m_job->UpdateNcCodePane();
        break;
    default:
        return;
    }
    // Only actions that ran reach the redraw; cancelled confirmations and unknown items return
    // before it.
    m_document->Redraw();
}
