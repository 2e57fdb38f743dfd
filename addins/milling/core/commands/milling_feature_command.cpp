// CMillingFeatureCommandBase: the feature commands' panel, picks, read-back,
// toolpath preview and accept; the three commands' kinds.
#include "addins/milling/core/commands/milling_feature_command.h"

#include <unordered_set>
#include <vector>

#include "addins/milling/core/addin/addin_resources.h"
#include "addins/milling/core/commands/command_events.h"
#include "addins/milling/core/commands/command_panel.h"
#include "addins/milling/core/addin/milling_addin.h"
#include "addins/milling/core/job/milling_job.h"
#include "addins/milling/core/commands/pick_toggle.h"
#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/curvefeature.h"
#include "addins/milling/features/pocketfeature.h"
#include "ientityrecord.h"
#include "ihost.h"
#include "objectmodel/entity_record.h"
#include "platform/base/boundary.h"
#include "platform/framework/dialogs/ctrls.h"
#include "platform/gdi/gdi.h"
#include "platform/user/commdlg.h"

namespace {

// The panel's control ids. Each edit's id is also the key that kFields and kToolFields use to pair
// that edit with the value it shows, and Edit() looks edits up by these ids.
constexpr LONG kEditZTop = 200;
constexpr LONG kEditZBottom = 201;
constexpr LONG kEditVerticalStep = 202;
constexpr LONG kEditZSafePlane = 203;
constexpr LONG kEditZEngage = 204;
constexpr LONG kEditRadialStep = 205;
constexpr LONG kRecalculate = 206;
constexpr LONG kEditSpindle = 207;
constexpr LONG kEditFeed = 208;
constexpr LONG kEditPlunge = 209;
constexpr LONG kEditOffset = 210;
constexpr LONG kToolNames = 211;
constexpr LONG kOutsideCheck = 217;

// Style bits combined into the style column of PanelControlRow; kVisible | kTabStop goes on the
// Ok, Cancel and Help buttons.
constexpr DWORD kVisible = 0x10000000;
constexpr DWORD kTabStop = 0x00010000;
constexpr DWORD kDefaultPushButton = 0x00000001;
constexpr DWORD kEditStyle = 0x10800000;

// Highlights: the picked curves, and while the cursor hovers a curve, that
// curve (picked or not), as the record flags draw them.
constexpr uint32_t kHoverKey = 2;
// The key whose temporaries a Recalculate click removes, as kHoverKey's are removed on every pick
// event.
constexpr uint32_t kRecalculateKey = 3;
// DrawPicks uses kPickedFlags for a picked curve the cursor is not on, kHoverPickedFlags for a
// picked curve under the cursor and kHoverFlags for an unpicked curve under the cursor.
constexpr uint32_t kPickedFlags = 0x10002C;
constexpr uint32_t kHoverPickedFlags = 0x40002C;
constexpr uint32_t kHoverFlags = 0x20002C;

// Set once in Preview before the toolpath's moves are drawn; the picks drawn before it keep their
// own flags.
constexpr uint32_t kPreviewColour = 0x80C800;

// The pick prompt while the picked curves give no toolpath.
constexpr const char* kNoToolpathPrompt = "Select object (no toolpath: ";

// In both tables exactly one of field and toolField is set: ReadBack writes to m_params.*field
// when field is set, otherwise to m_params.tool.*toolField, and id names the edit holding the
// value.
struct NumberField {
    LONG id;
    double CMillingParams::* field = nullptr;
    double CToolRecord::* toolField = nullptr;
};

// The read-back order: the Z group, then the tool's speeds and steps.
const NumberField kFields[] = {
    {kEditZTop, &CMillingParams::zTop},
    {kEditZBottom, &CMillingParams::zBottom},
    {kEditZSafePlane, &CMillingParams::zSafePlane},
    {kEditZEngage, &CMillingParams::zEngage},
    {kEditOffset, &CMillingParams::offset},
    {kEditSpindle, nullptr, &CToolRecord::spindleSpeed},
    {kEditFeed, nullptr, &CToolRecord::feedSpeed},
    {kEditPlunge, nullptr, &CToolRecord::plungeSpeed},
    {kEditRadialStep, nullptr, &CToolRecord::radialStep},
    {kEditVerticalStep, nullptr, &CToolRecord::verticalStep},
};

// The fields a tool choice fills, in the order they are shown.
const NumberField kToolFields[] = {
    {kEditSpindle, nullptr, &CToolRecord::spindleSpeed},
    {kEditFeed, nullptr, &CToolRecord::feedSpeed},
    {kEditPlunge, nullptr, &CToolRecord::plungeSpeed},
    {kEditVerticalStep, nullptr, &CToolRecord::verticalStep},
    {kEditRadialStep, nullptr, &CToolRecord::radialStep},
};

// The row the tool's name takes above its list.
constexpr int kNameRowHeight = 18;

// Each kind stores this instantiation's address in newFeature, so Create makes an empty feature of
// the right class through a plain function pointer.
template <class Feature>
std::unique_ptr<CMillingFeature> NewFeature()
{
    return std::make_unique<Feature>();
}

} // namespace

// Fields in FeatureCommandKind's order. Pocket has no Outside check but has a radial step, a tool
// group ending at 408 and a 38 gap before Recalculate, and uses the host's progress bar.
const FeatureCommandKind kPocketMillingKind = {kCommandPocketMilling, 6025, 218, 217, 20006, "Pocket milling", 20007,
                                               "Pocket parameters", false, true, 390 + kNameRowHeight, 38,
                                               "pocket_feature.htm", true, "Pocket milling",
                                               &NewFeature<CPocketFeature>};
// Contour has the Outside check but no Radial Step row, a tool group ending at 438 and a 27 gap,
// and uses the progress bar.
const FeatureCommandKind kContourMillingKind = {kCommandContourMilling, 6024, 219, 218, 20004, "Contour milling",
                                                20038, "Contour parameters", true, false, 420 + kNameRowHeight, 27,
                                                "contour_feature.htm", true, "Contour milling",
                                                &NewFeature<CContourFeature>};
// Curve has both the Outside check and the radial step, a tool group ending at 538 and a 38 gap,
// and no progress bar. So Recompute passes null progress and ResetProgress does nothing; its
// command number also makes ToolOffsetOf answer OnCurves.
const FeatureCommandKind kCurveMillingKind = {kCommandCurveMilling, 6032, 219, 218, 20062, "Curve milling", 20038,
                                              "Contour parameters", true, true, 520 + kNameRowHeight, 38,
                                              "curve_feature.htm", false, "Curve milling",
                                              &NewFeature<CCurveFeature>};

namespace {

// Arguments in the order of RECT's own members: left, top, right, bottom.
RECT Rect(int left, int top, int right, int bottom) { return RECT{left, top, right, bottom}; }

// The panel's rows from the running top of each row.
std::vector<PanelControlRow> PanelRows(const FeatureCommandKind& kind)
{
    // Fixed head rows: picture, title, Ok, Cancel, Help, then the parameters' group box, whose
    // bottom moves from 215 to 240 to make room for the Outside check.
    std::vector<PanelControlRow> rows = {
        {PanelControlKind::Static, kind.pictureId, 0, "Static", 0x1000000E, Rect(5, 0, 155, 30)},
        {PanelControlKind::Title, kind.titleId, kind.titleText, kind.titleDefault, 0x1000000C,
         Rect(30, 6, 150, 22)},
        {PanelControlKind::Button, kControlOk, 30000, "Ok", kVisible | kTabStop, Rect(5, 35, 56, 57)},
        {PanelControlKind::Button, kControlCancel, 30001, "Cancel", kVisible | kTabStop, Rect(59, 35, 110, 57)},
        {PanelControlKind::Button, kControlHelp, 30002, "Help", kVisible | kTabStop, Rect(113, 35, 164, 57)},
        {PanelControlKind::Button, 0, kind.groupText, kind.groupDefault, 0x10000007,
         Rect(5, 65, 165, kind.hasOutside ? 240 : 215)},
    };
    // An edit's id with the language-table text of its label and the label used when the table has
    // none.
    struct Labelled {
        LONG id;
        long text;
        const char* fallback;
    };
    const Labelled levels[] = {{kEditZTop, 20008, "Z Top:"},
                               {kEditZBottom, 20009, "Z Bottom:"},
                               {kEditZSafePlane, 20010, "Z Safe Plane:"},
                               {kEditZEngage, 20011, "Z Engage:"},
                               {kEditOffset, 20013, "Offset:"}};
    // The five level rows start at y = 85, 110, 135, 160 and 185, each with its label 3 below the
    // edit's top; the loop leaves y at 210.
    int y = 85;
    for (const Labelled& row : levels) {
        rows.push_back({PanelControlKind::Static, 0, row.text, row.fallback, kVisible, Rect(13, y + 3, 85, y + 23)});
        rows.push_back({PanelControlKind::Edit, row.id, 0, "", kEditStyle, Rect(90, y, 155, y + 20)});
        y += 25;
    }
    // Back to the last level row's top, 185, so the steps below count from that row.
    y -= 25;
    // The check sits at a fixed 210..230, and y moves one row down with it, so every tool row
    // below shifts by 25.
    if (kind.hasOutside) {
        rows.push_back({PanelControlKind::Button, kOutsideCheck, 20026, "Outside", 0x10000003, Rect(15, 210, 120, 230)});
        y += 25;
    }
    // The tool group starts just under the parameter group (217, or 242 with Outside) and ends
    // where the kind says.
    rows.push_back({PanelControlKind::Button, 0, 20014, "Tool", 0x10000007,
                    Rect(5, kind.hasOutside ? 242 : 217, 165, kind.toolGroupBottom)});
    // Without Outside: 185 + 47 = 232, so the Name label spans 232..248 and the list starts at
    // 250.
    y += 47;
    // The tool's name above its list, which takes the group's width: a
    // mill's whole name ("Flat end mill 10 mm") shows in it.
    rows.push_back({PanelControlKind::Static, 0, 20027, "Name", kVisible, Rect(13, y, 155, y + 16)});
    rows.push_back({PanelControlKind::ComboBox, kToolNames, 0, "", 0x10300003, Rect(13, y + 18, 157, y + 268)});
    // Past the label and list rows: 232 + 46 = 278 is the first tool row's top without Outside.
    y += 28 + kNameRowHeight;
    std::vector<Labelled> tools = {{kEditSpindle, 20028, "Spindle Speed:"},
                                   {kEditFeed, 20029, "Feed Speed:"},
                                   {kEditPlunge, 20030, "Plunge Speed:"}};
    // Radial Step, when the kind has it, goes before Vertical Step: contour shows four tool rows,
    // pocket and curve five.
    if (kind.hasRadialStep)
        tools.push_back({kEditRadialStep, 20031, "Radial Step:"});
    tools.push_back({kEditVerticalStep, 20032, "Vertical Step:"});
    for (const Labelled& row : tools) {
        rows.push_back({PanelControlKind::Static, 0, row.text, row.fallback, kVisible, Rect(13, y, 85, y + 23)});
        rows.push_back({PanelControlKind::Edit, row.id, 0, "", kEditStyle, Rect(90, y, 155, y + 20)});
        y += 25;
    }
    // The loop leaves y 25 past the last row's top, and the kind's gap replaces that step. Pocket:
    // 278 + 5·25 = 403, then 403 + 38 − 25 = 416, so Recalculate spans 416..438.
    y += kind.gapBeforeRecalculate - 25;
    // Recalculate is the panel's default button: Enter in a field takes the
    // values typed and computes the toolpath with them, as its click does.
    rows.push_back({PanelControlKind::Button, kRecalculate, 20037, "Recalculate", kVisible | kDefaultPushButton,
                    Rect(39, y, 130, y + 22)});
    return rows;
}

} // namespace

// With no host control the range reads 0..0.
void CHostProgressBar::GetRange(int& lower, int& upper)
{
    lower = upper = 0;
    if (m_control != nullptr)
        m_control->GetRange(lower, upper);
}

// m_progress starts with a null control and only Create replaces it, so without a host or progress
// use this does nothing.
void CHostProgressBar::DeltaPos(int delta)
{
    if (m_control != nullptr)
        m_control->OffsetPos(delta);
}

void CHostProgressBar::Reset()
{
    if (m_control != nullptr)
        m_control->SetPos(0);
}

// The kind is held by reference; each kind is a namespace-scope constant that outlives the
// command. The safe plane of 50 and engage of 5 are what BuildPanel first writes into their edits.
CMillingFeatureCommandBase::CMillingFeatureCommandBase(const FeatureCommandKind& kind) : m_kind(kind)
{
    m_params.zSafePlane = 50.0;
    m_params.zEngage = 5.0;
}

// The shown-feature slot is cleared first, so the job no longer holds m_feature once it is
// destroyed. Then the picks go, the panel is destroyed and the bitmap BuildPanel loaded is freed.
CMillingFeatureCommandBase::~CMillingFeatureCommandBase()
{
    ShowFeature(nullptr);
    m_picked.RemoveAll();
    if (m_panel != nullptr)
        m_panel->Destroy();
    if (m_pictureBitmap != nullptr)
        DeleteObject(m_pictureBitmap);
}

// The job holds the slot through a shared pointer and this command only through a weak one, so
// lock() yields null once the job has released it. Setting a feature always writes. Clearing
// writes only while the slot still holds this command's feature.
void CMillingFeatureCommandBase::ShowFeature(const CMillingFeature* feature)
{
    // A job that went took its slot; clearing leaves another's feature.
    const CMillingJob::ShownFeatureSlot slot = m_shownFeature.lock();
    if (slot != nullptr && (feature != nullptr || *slot == m_feature.get()))
        *slot = feature;
}

IEditControl* CMillingFeatureCommandBase::Edit(LONG id) const
{
    return PanelControl<IEditControl>(m_panel, id, IID_IEditControl);
}

// A null document returns at once, leaving addin, job, feature and panel null; every later method
// checks for that. Otherwise the order matters: the feature exists before it is shown, and the
// panel is built before FillToolList, which needs the Name list and tool edits.
HRESULT CMillingFeatureCommandBase::Create(IHostDocument* document, LONG, LONG_PTR)
{
    return GuardedCall("CMillingFeatureCommandBase::Create", [&]() -> HRESULT {
        m_document = document;
        if (document == nullptr)
            return S_OK;
        IHostApplication* host = nullptr;
        m_addin = CMillingAddin::FromDocument(document, &host);
        m_job = FindMillingJob(document);
        if (m_kind.usesProgress && host != nullptr) {
            CProgressCtrl* control = nullptr;
            host->GetProgressControl(&control);
            m_progress = CHostProgressBar(control);
            // The bar starts at zero for this command's first computation.
            ResetProgress();
        }
        LoadAddinLanguage(host, m_language);
        // The feature is made even when the document has no milling job; Accept then refuses it
        // for lack of an operation.
        m_feature = m_kind.newFeature();
        if (m_job != nullptr) {
            m_shownFeature = m_job->ShownFeature();
            ShowFeature(m_feature.get());
        }
        // The mills offered are those of the store as the person sees it.
        ToolStoreContent store;
        if (m_addin != nullptr) {
            // One read of the store serves both the tool list and the notice below.
            store = m_addin->Stores().Tools().Current();
            m_tools = store.tools;
        }
        if (m_addin != nullptr)
            document->CreateControlPanel(m_addin->PaneGroup(), m_addin->PropertiesPage(), &m_panel);
        BuildPanel();
        FillToolList(false);
        if (m_addin != nullptr)
            document->ShowPane(m_addin->PaneGroup(), m_addin->PropertiesPage());
        if (m_panel != nullptr) {
            m_panel->ShowAll();
            m_panel->SetOwner(this);
        }
        // An empty Name list says why: the store is missing, cannot be read or
        // holds no mill; lines of the store left out are told as well.
        if (m_addin != nullptr)
            m_toolNotice = ToolStoreNotice(store.path, store.read, m_tools, OfferedTools::Mills);
        // The warning's owner is the document's first view window, and it shows only when there
        // was something to tell.
        if (!m_toolNotice.empty())
            MessageBoxA(FirstViewWindow(document), m_toolNotice.c_str(), m_kind.commandName, MB_OK | MB_ICONWARNING);
        return S_OK;
    });
}

// The texts come from the addin's table when there is an addin, otherwise from the command's own.
// Only the Z group and the offset are written from m_params here; the tool values are written by
// FillToolList through ChooseTool.
void CMillingFeatureCommandBase::BuildPanel()
{
    if (m_panel == nullptr)
        return;
    const std::vector<PanelControlRow> rows = PanelRows(m_kind);
    CLanguageTable& texts = m_addin != nullptr ? m_addin->Language() : m_language;
    AddPanelControls(m_panel, texts, rows.data(), rows.size(), [&](size_t row) {
        if (row == 1) {
            m_picture = PanelControl<IStaticControl>(m_panel, m_kind.pictureId, IID_IStaticControl);
            // The bitmap is kept so the destructor can delete it.
            if (m_picture != nullptr && (m_pictureBitmap = LoadAddinBitmap(m_kind.pictureBitmap)) != nullptr)
                m_picture->SetBitmap(m_pictureBitmap);
        }
    });
    m_toolNames = PanelControl<IComboBoxControl>(m_panel, kToolNames, IID_IComboBoxControl);
    // Each Z id's member pointer is found by its id in kFields, so a new level field needs only a
    // kFields entry and an id here.
    for (LONG id : {kEditZTop, kEditZBottom, kEditZSafePlane, kEditZEngage, kEditOffset})
        for (const NumberField& field : kFields)
            if (field.id == id)
                if (IEditControl* edit = Edit(id))
                    edit->SetText(FormatPanelNumber(m_params.*field.field).c_str());
    if (m_kind.hasOutside)
        if (auto* outside = PanelControl<IButtonControl>(m_panel, kOutsideCheck, IID_IButtonControl))
            outside->SetCheck(m_params.outside);
}

// Rebuilds the Name list from the store's mills, in store order. m_listedTools maps each list
// entry to its tool's store index: with a store of {drill, mill A, mill B} it holds {1, 2}. The
// previous name is captured before the choice is reset.
void CMillingFeatureCommandBase::FillToolList(bool keepChoice)
{
    const std::string previous = m_toolChosen == ToolChoice::Chosen ? m_params.tool.name : std::string();
    const bool wasChosen = keepChoice && m_toolChosen == ToolChoice::Chosen;
    m_listedTools.clear();
    for (size_t i = 0; i < m_tools.size(); ++i)
        if (m_tools[i].toolType == kToolTypeMill)
            m_listedTools.push_back(static_cast<int>(i));
    if (m_toolNames != nullptr) {
        m_toolNames->ResetContent();
        for (const int place : m_listedTools)
            m_toolNames->AddString(m_tools[static_cast<size_t>(place)].name.c_str(), nullptr);
    }
    m_toolChosen = ToolChoice::None;
    // Without a panel the list is the tool store's mills themselves. Names
    // are unique in a store, so the tool chosen before is found by its name.
    int entry = m_listedTools.empty() ? -1 : 0;
    // Keeping a choice whose name is gone from the store chooses nothing: the list still has
    // entries, but the tool edits are left blank and disabled.
    if (wasChosen) {
        entry = -1;
        for (size_t i = 0; i < m_listedTools.size(); ++i)
            if (m_tools[static_cast<size_t>(m_listedTools[i])].name == previous) {
                entry = static_cast<int>(i);
                break;
            }
    }
    if (entry >= 0) {
        if (m_toolNames != nullptr)
            m_toolNames->SetCurSel(entry);
        // Given the store index, not the list index.
        ChooseTool(m_listedTools[static_cast<size_t>(entry)]);
    } else {
        ShowToolValues(false);
    }
}

// Copies the whole tool record into m_params.tool, replacing any speeds or steps typed since the
// last choice. Any index outside the store, -1 included, leaves no tool chosen.
void CMillingFeatureCommandBase::ChooseTool(int place)
{
    m_toolChosen = ToolChoice::None;
    if (place < 0 || static_cast<size_t>(place) >= m_tools.size()) {
        ShowToolValues(false);
        return;
    }
    m_params.tool = m_tools[static_cast<size_t>(place)];
    m_toolChosen = ToolChoice::Chosen;
    ShowToolValues(true);
}

// Radial Step is skipped for kinds that never created its edit. Without a tool the edits are
// emptied and disabled, so nothing typed there is read back against no tool.
void CMillingFeatureCommandBase::ShowToolValues(bool chosen)
{
    for (const NumberField& field : kToolFields) {
        if (field.id == kEditRadialStep && !m_kind.hasRadialStep)
            continue;
        IEditControl* edit = Edit(field.id);
        if (edit == nullptr)
            continue;
        edit->SetText(chosen ? FormatPanelNumber(m_params.tool.*field.toolField).c_str() : "");
        // A later choice that finds a tool makes its fields editable again.
        edit->Enable(chosen ? TRUE : FALSE);
    }
}

// A field whose text does not parse keeps its previous value, so the check below judges that
// earlier value. Typed tool values go into m_params.tool, which Accept hands to the feature.
bool CMillingFeatureCommandBase::ReadBack()
{
    for (const NumberField& field : kFields) {
        if (field.id == kEditRadialStep && !m_kind.hasRadialStep)
            continue;
        IEditControl* edit = Edit(field.id);
        if (edit == nullptr)
            continue;
        char text[kControlTextBufferSize] = {};
        edit->GetText(text);
        double value = 0.0;
        if (!ParsePanelNumber(text, value))
            continue;
        if (field.field != nullptr)
            m_params.*field.field = value;
        else
            m_params.tool.*field.toolField = value;
    }
    if (m_kind.hasOutside)
        if (auto* outside = PanelControl<IButtonControl>(m_panel, kOutsideCheck, IID_IButtonControl)) {
            int check = 0;
            outside->GetCheck(&check);
            m_params.outside = check;
        }
    // The check weighs the values, whether a tool is chosen and the kind's tool offset, and names
    // the field at fault.
    m_parameterProblem = MillingParametersProblem(m_params, m_toolChosen, ToolOffsetOf(m_kind));
    if (m_parameterProblem && m_feature != nullptr && m_computedParams) {
        // The toolpath shown was made of other parameters: it goes, so that
        // neither the view nor Ok offers it as this panel's.
        m_feature->ClearMoves();
        m_computedParams.reset();
    }
    return !m_parameterProblem.has_value();
}

// Computes from the one pick list the view draws. It records the parameters used, so that Accept
// can tell through SameFeatureInputs whether the panel has changed since.
void CMillingFeatureCommandBase::Recompute()
{
    if (m_feature == nullptr)
        return;
    const Status computed = m_feature->ComputeToolpath(&m_picked, m_params, m_document,
                                                       m_kind.usesProgress ? &m_progress : nullptr);
    ++m_computations;
    m_computedParams = m_params;
    if (!computed.ok())
        m_toolpathError = computed.error();
    else if (m_feature->Moves().empty())
        // A computation that made no move has made no toolpath, whatever
        // it answered.
        m_toolpathError = Error{FeatureError::NoToolpath, "no moves"};
    else
        m_toolpathError.reset();
    ShowToolpathState();
}

// A parameter problem takes precedence over the last computation's error. Neither is shown while
// nothing is picked.
void CMillingFeatureCommandBase::ShowToolpathState()
{
    if (m_document == nullptr)
        return;
    std::string label;
    if (m_parameterProblem && m_picked.GetCount() > 0)
        label = std::string(kNoToolpathPrompt) + *m_parameterProblem + ")";
    else if (m_toolpathError && m_picked.GetCount() > 0)
        label = std::string(kNoToolpathPrompt) + FeatureErrorText(*m_toolpathError) + ")";
    // An empty label gives back the host's own pick prompt.
    m_document->SetPrompt(kInputPickToggle, label.c_str());
}

void CMillingFeatureCommandBase::ResetProgress()
{
    if (m_kind.usesProgress)
        m_progress.Reset();
}

// A null result pointer fails with E_POINTER; otherwise the answer starts at 0 and each event may
// replace it.
HRESULT CMillingFeatureCommandBase::OnEvent(LONG event, void* value, LONG final, LONG, LONG* result)
{
    return GuardedCall("CMillingFeatureCommandBase::OnEvent", [&]() -> HRESULT {
        if (result == nullptr)
            return E_POINTER;
        *result = 0;
        switch (event) {
        case kEventStart:
            if (m_document != nullptr)
                m_document->SetInputKinds(kInputPickToggle, kTablesAll);
            *result = kResultSelection;
            break;
        // Runs the add-operation command as a child only while the job has no active operation.
        case kEventSecondStart:
            if (m_job != nullptr && m_job->GetActiveOperation() < 0 && m_document != nullptr && m_addin != nullptr)
                m_document->StartAddinCommand(m_addin, kCommandAddOperation);
            break;
        case kEventChildEnded:
            // A child that left no active operation ends this command with a failure.
            if (m_job == nullptr || m_job->GetActiveOperation() < 0) {
                *result = kResultEnd;
                return E_FAIL;
            }
            // The child may have been a while: the store as it is now.
            if (m_addin != nullptr)
                m_tools = m_addin->Stores().Tools().Current().tools;
            // A store found empty leaves the list and the current choice as they were.
            if (!m_tools.empty())
                FillToolList(true);
            if (m_document != nullptr && m_addin != nullptr)
                m_document->ShowPane(m_addin->PaneGroup(), m_addin->PropertiesPage());
            break;
        case kEventCancel:
            *result = kResultEnd;
            break;
        case kEventAccept:
            // A refused accept leaves the answer at 0, so the command keeps running with its
            // picks.
            if (Accept())
                *result = kResultCommit;
            ResetProgress();
            break;
        case kEventPickAdd:
        case kEventPick:
            OnPick(value, final);
            break;
        case kEventDraw:
            // The value points at the context pointer, not at the context.
            if (value != nullptr)
                Preview(*static_cast<IGraphicsContext**>(value));
            break;
        case kEventControl:
            OnControl(value, result);
            break;
        default:
            break;
        }
        return S_OK;
    });
}

// The order is needed. Read the panel back, drop vanished picks, then recompute only when
// something changed: with valid parameters, picks and the same inputs as the last computation, the
// toolpath shown is kept. Problems are checked in a fixed order, and the first one found is told.
bool CMillingFeatureCommandBase::Accept()
{
    // Without a document there is no feature and nothing to tell.
    if (m_feature == nullptr)
        return true;
    // Looked up before the checks; a missing operation is reported only when everything else would
    // do.
    CMillingOperation* operation = m_job != nullptr ? m_job->GetOperation(m_job->GetActiveOperation()) : nullptr;
    // The panel as it stands now is what the feature is made of: a tool
    // chosen or a value typed since the last computation recomputes the
    // toolpath, so the feature never keeps a toolpath of other parameters.
    const bool valid = ReadBack();
    // A pick an undo took away is no longer picked: the toolpath is made
    // again of what is.
    const bool dropped = DropPicksGone();
    if (valid && m_picked.GetCount() > 0 &&
        (dropped || !m_computedParams || !SameFeatureInputs(*m_computedParams, m_params)))
        Recompute();
    else if (dropped)
        m_feature->ClearMoves();
    std::string problem;
    if (m_picked.GetCount() == 0)
        problem = "Nothing is picked: pick the curves to mill, then accept.";
    else if (!valid)
        problem = "No toolpath can be made with these parameters.\n" + *m_parameterProblem;
    else if (m_toolpathError)
        problem = "No toolpath can be made: " + FeatureErrorText(*m_toolpathError) +
                  ".\nChange the picked curves or the parameters, or cancel the command.";
    else if (m_feature->Moves().empty())
        problem = "No toolpath has been computed: check the parameters and press Recalculate.";
    else if (operation == nullptr)
        problem = "There is no active operation to take the feature.";
    if (!problem.empty()) {
        // This box has no owner window, unlike the notice at the start.
        MessageBoxA(nullptr, problem.c_str(), m_kind.commandName, MB_OK | MB_ICONWARNING);
        return false;
    }
    m_feature->m_params.tool = m_params.tool;
    // The slot is cleared while m_feature still matches it; after the move m_feature is null, and
    // Preview and the destructor find no feature.
    ShowFeature(nullptr);
    operation->AddFeature(std::move(m_feature));
    m_job->UpdateNcCodePane();
    return true;
}

// The hover temporaries go on every call. A non-final event only replaces the hovered list and
// leaves the picks alone. A final one toggles the picks and recomputes.
void CMillingFeatureCommandBase::OnPick(void* value, LONG final)
{
    if (m_document == nullptr || value == nullptr)
        return;
    ISelectionSet* picks = *static_cast<ISelectionSet**>(value);
    m_document->RemoveTemporaries(1, 1, kHoverKey);
    uint32_t count = 0;
    if (picks != nullptr)
        picks->GetCount(&count);
    m_hovered.clear();
    if (final == 0) {
        for (uint32_t i = 0; i < count; ++i) {
            uintptr_t id = 0;
            // Entries that fail or carry a zero id are left out of the hovered list.
            if (SUCCEEDED(picks->GetAt(static_cast<int32_t>(i), &id)) && id != 0)
                m_hovered.push_back(id);
        }
        return;
    }
    ResetProgress();
    // Vanished picks go before the toggle, so the toggle works only on curves the drawing still
    // has.
    DropPicksGone();
    TogglePicks(m_picked, picks);
    m_document->RemoveTemporaries(1, 0, 0);
    // With nothing picked, a plain pick toggles on all tables; once curves are picked, toggling
    // needs Ctrl and adding needs Shift.
    if (m_picked.GetCount() == 0) {
        m_document->SetInputKinds(kInputPickToggle, kTablesAll);
    } else {
        m_document->SetInputKinds(kInputPickToggle, kTableCtrl);
        m_document->SetInputKinds(kInputPickAdd, kTableShift);
    }
    if (ReadBack())
        Recompute();
    else
        ShowToolpathState();
    ResetProgress();
}

namespace {

// The records of the drawing's object list.
std::unordered_set<uintptr_t> DrawingRecords(IHostDocument* document)
{
    std::unordered_set<uintptr_t> records;
    LONG count = 0;
    if (document == nullptr || FAILED(document->GetObjectCount(&count)))
        return records;
    // A negative count reserves nothing, and the loop below does not run.
    records.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (LONG i = 0; i < count; ++i) {
        IEntityRecord* record = nullptr;
        if (SUCCEEDED(document->GetObject(i, &record)) && record != nullptr)
            records.insert(reinterpret_cast<uintptr_t>(record));
    }
    return records;
}

} // namespace

// Rebuilds m_picked in its old order from the picks still in the drawing. With {a, b, c} picked
// and b deleted, m_picked becomes {a, c} and the answer is true.
bool CMillingFeatureCommandBase::DropPicksGone()
{
    if (m_picked.GetCount() == 0)
        return false;
    const std::unordered_set<uintptr_t> records = DrawingRecords(m_document);
    CSelectionSetObject kept;
    for (int32_t i = 0; i < m_picked.GetCount(); ++i)
        if (records.count(m_picked.GetAt(i)) != 0)
            kept.Add(m_picked.GetAt(i));
    if (kept.GetCount() == m_picked.GetCount())
        return false;
    m_picked.RemoveAll();
    for (int32_t i = 0; i < kept.GetCount(); ++i)
        m_picked.Add(kept.GetAt(i));
    return true;
}

// Picks not under the cursor are drawn first with the picked flags. Each hovered curve is then
// drawn once with the flags for hovered-and-picked or hovered-only, so no curve is drawn twice.
void CMillingFeatureCommandBase::DrawPicks(IGraphicsContext* context) const
{
    if (m_picked.GetCount() == 0 && m_hovered.empty())
        return;
    // Only curves the drawing has: a pick an undo took away is no longer
    // picked (DropPicksGone drops it at the next click).
    const std::unordered_set<uintptr_t> records = DrawingRecords(m_document);
    std::unordered_set<uintptr_t> picked;
    for (int32_t i = 0; i < m_picked.GetCount(); ++i)
        picked.insert(m_picked.GetAt(i));
    const std::unordered_set<uintptr_t> hovered(m_hovered.begin(), m_hovered.end());
    const auto draw = [&](uintptr_t id, uint32_t flags) {
        if (records.count(id) == 0)
            return;
        auto record = ComPtr<CEntityRecord>::Share(
            new CEntityRecord(reinterpret_cast<IEntityRecord*>(id), FALSE, TRUE));
        record->SetFlags(flags);
        record->Draw(context);
    };
    for (int32_t i = 0; i < m_picked.GetCount(); ++i)
        if (hovered.count(m_picked.GetAt(i)) == 0)
            draw(m_picked.GetAt(i), kPickedFlags);
    for (uintptr_t id : m_hovered)
        draw(id, picked.count(id) != 0 ? kHoverPickedFlags : kHoverFlags);
}

// Curve milling keeps the tool on the curves; the other kinds offset it from the contours.
// ReadBack passes this to the parameter check.
ToolOffset CMillingFeatureCommandBase::ToolOffsetOf(const FeatureCommandKind& kind)
{
    return kind.commandNumber == kCommandCurveMilling ? ToolOffset::OnCurves : ToolOffset::FromContours;
}

void CMillingFeatureCommandBase::OnControl(const void* value, LONG* result)
{
    // Buttons act only on a click notification; the Name list acts only on a selection change.
    const ControlNotification notification = ReadControlNotification(value);
    switch (notification.id) {
    case kControlOk:
        // The same path as the accept event, so the panel's Ok and the host's accept behave alike.
        if (notification.code == kNotifyClick && Accept())
            *result = kResultCommit;
        break;
    case kControlCancel:
        if (notification.code == kNotifyClick)
            *result = kResultEnd;
        break;
    case kControlHelp:
        if (notification.code == kNotifyClick)
            ShowAddinHelp(m_language.ChosenLanguage(), m_kind.helpTopic);
        break;
    case kRecalculate:
        // Recompute runs here even with nothing picked; its error then stays off the prompt, which
        // shows errors only while curves are picked.
        if (notification.code == kNotifyClick) {
            if (m_document != nullptr)
                m_document->RemoveTemporaries(1, 1, kRecalculateKey);
            DropPicksGone();
            if (ReadBack())
                Recompute();
            else
                ShowToolpathState();
            if (m_document != nullptr)
                m_document->Redraw();
            ResetProgress();
        }
        break;
    case kToolNames:
        if (notification.code == kNotifySelectionChange && m_toolNames != nullptr) {
            int count = 0;
            m_toolNames->GetCount(&count);
            // An empty list ignores the notification and keeps the current choice.
            if (count <= 0)
                break;
            int selected = -1;
            m_toolNames->GetCurSel(&selected);
            // The entry's own tool, not the first of its name.
            ChooseTool(selected >= 0 && static_cast<size_t>(selected) < m_listedTools.size()
                           ? m_listedTools[static_cast<size_t>(selected)]
                           : -1);
        }
        break;
    default:
        break;
    }
}

// The picks are drawn before the toolpath. The line style changes only where a move's flag differs
// from the one before: feed moves are solid (style 0) and the rest style 2. With flags rapid,
// feed, feed, the style is set at moves 0 and 1 only.
void CMillingFeatureCommandBase::Preview(IGraphicsContext* context) const
{
    if (context == nullptr)
        return;
    DrawPicks(context);
    if (m_feature == nullptr)
        return;
    context->SetColor(kPreviewColour);
    context->SetLineWidth(1);
    const std::vector<CMove>& moves = m_feature->Moves();
    for (size_t i = 0; i < moves.size(); ++i) {
        if (i == 0 || moves[i].flag != moves[i - 1].flag)
            context->SetLineStyle(IsFeedMove(moves[i].flag) ? 0 : 2, 1);
        // Moves without an entity are skipped but still count for the flag comparison.
        if (moves[i].entity)
            moves[i].entity->Draw(context);
    }
}
