// CSimulationCommand: the panel, choosing a feature, start and stop, and
// the tool drawn at each step.
#include "addins/milling/core/commands/simulation_command.h"

#include <algorithm>
#include <map>

#include "addins/milling/core/addin/addin_resources.h"
#include "addins/milling/core/commands/command_events.h"
#include "addins/milling/core/commands/command_panel.h"
#include "addins/milling/core/addin/milling_addin.h"
#include "addins/milling/core/job/milling_job.h"
#include "addins/milling/core/job/program_context.h"
#include "addins/milling/core/simulation/simulation_program.h"
#include "ientity.h"
#include "ihost.h"
#include "platform/base/boundary.h"
#include "platform/gdi/gdi.h"
#include "platform/user/commdlg.h"
#include "platform/user/winuser.h"

namespace {

// Control ids of the panel. After AddPanelControls the controls are looked up by these ids, so
// each must equal the id column of its kPanel row. kNcCode has no kPanel row: Create adds it
// separately as a rich edit.
constexpr LONG kPhaseList = 100;
constexpr LONG kCancelButton = 102;
constexpr LONG kHelpButton = 103;
constexpr LONG kTitle = 104;
constexpr LONG kPicture = 105;
constexpr LONG kFrame = 106;
constexpr LONG kNcCode = 107;
constexpr LONG kShadedBox = 109;
constexpr LONG kStartButton = 110;
constexpr LONG kStopButton = 111;
constexpr LONG kSpeedField = 121;

// Resource ids passed to LoadAddinBitmap. The handles loaded from them are kept in m_bitmaps, and
// the destructor deletes them.
constexpr int kPictureBitmap = 6031;
constexpr int kStartBitmap = 6004;
constexpr int kStopBitmap = 6007;

// Answers that OnEvent and OnControl write into *result, plus the event number the host sends when
// it cancels the command.
constexpr LONG kResultStart = 1;
constexpr LONG kResultOk = 2;
constexpr LONG kResultCancel = 4;
constexpr LONG kEventCancelCommand = 16;

// Style bits that are OR-ed into the style column of the kPanel rows and into the style of the NC
// code field.
constexpr DWORD kVisible = 0x10000000;
constexpr DWORD kTabStop = 0x00010000;
constexpr DWORD kBitmapButton = 0x00000080;
constexpr DWORD kBorder = 0x00800000;
constexpr DWORD kVerticalScroll = 0x00200000;

// The tool solid before the first drawing: a flat 20 mm mill as a
// wireframe.
constexpr double kFirstDiameter = 20.0;
constexpr double kFirstCutLength = 30.0;
constexpr double kFirstLength = 60.0;
// The speed factor before Create sets the field's 1.
constexpr double kConstructedSpeedFactor = 10.0;

// Red, bold and protected: a row the tool has passed.
constexpr COLORREF kMarkedColour = 0x0000FF;

// AddPanelControls adds the rows in this order. The callback that Create passes to it does its
// work only for the row at index 1.
const PanelControlRow kPanel[] = {
    {PanelControlKind::Static, kPicture, 0, "Static", 0x1000000E, {5, 0, 155, 30}},
    {PanelControlKind::Title, kTitle, 20058, "Simulate phase", 0x1000000C, {35, 6, 150, 22}},
    {PanelControlKind::Button, kControlOk, 30000, "Ok", kVisible | kTabStop, {5, 35, 56, 57}},
    {PanelControlKind::Button, kCancelButton, 30001, "Cancel", kVisible | kTabStop, {59, 35, 110, 57}},
    {PanelControlKind::Button, kHelpButton, 30002, "Help", kVisible | kTabStop, {113, 35, 164, 57}},
    {PanelControlKind::Button, kFrame, 20059, "Choose existing phase", 0x10000007, {5, 62, 165, 200}},
    {PanelControlKind::ComboBox, kPhaseList, 0, "", 0x10300003, {15, 82, 155, 200}},
    {PanelControlKind::Button, kShadedBox, 20060, "Shaded tool", 0x10000003, {15, 112, 155, 132}},
    {PanelControlKind::Button, kStartButton, 0, "", kVisible | kTabStop | kBitmapButton, {15, 140, 47, 172}},
    {PanelControlKind::Button, kStopButton, 0, "", kVisible | kTabStop | kBitmapButton, {52, 140, 84, 172}},
    {PanelControlKind::Edit, kSpeedField, 0, "", 0x10800000, {95, 146, 155, 166}},
};
// The NC code field sits below the last kPanel row. Its height of 400 − 205 = 195 pixels is what
// kNcCodeShownRows counts rows in.
constexpr RECT kNcCodeRect = {5, 205, 165, 400};
// Rows of the NC code field that are surely on screen (the field is 195
// pixels high); a marked row outside them scrolls the listing.
constexpr LONG kNcCodeShownRows = 8;

// The commands waiting for their next frame, by the id of their timer: a
// timer procedure is told its id only.
std::map<UINT_PTR, CSimulationCommand*>& WaitingFrames()
{
    // A function-local static is built on first use. The map therefore exists whenever a timer
    // fires or a command is destroyed, whatever the order of construction.
    static std::map<UINT_PTR, CSimulationCommand*> commands;
    return commands;
}

} // namespace

// The solid and the speed factor get first values here; Create and DrawTool replace them later.
// The marker lambda captures this. m_simulation is a member, so the lambda cannot run after the
// command is gone.
CSimulationCommand::CSimulationCommand()
{
    // The last argument is passed in the same place as m_wireframe in DrawTool, so 1 here gives a
    // wireframe.
    m_solid.Build(kFirstDiameter, 0.0, kFirstCutLength, kFirstLength, 1.0, 1);
    m_simulation.SetSpeedFactor(kConstructedSpeedFactor);
    m_simulation.SetMarker([this](long row) { MarkRow(row); });
}

// The timer goes first, so that OnFrameTimer can no longer find this command in WaitingFrames.
// Then the pane shown before Create is brought back, the panel is destroyed, and the bitmaps the
// controls showed are freed.
CSimulationCommand::~CSimulationCommand()
{
    StopFrame();
    // m_previousPane stays -1 when Create could not read the active pane. In that case no pane is
    // switched back.
    if (m_document != nullptr && m_addin != nullptr && m_previousPane >= 0)
        m_document->ShowPane(m_addin->PaneGroup(), m_previousPane);
    if (m_panel != nullptr)
        m_panel->Destroy();
    for (HBITMAP bitmap : m_bitmaps) {
        if (bitmap != nullptr)
            DeleteObject(bitmap);
    }
}

// Notifications are off while the controls are disabled and filled. Because of this, writing "1"
// into the speed field never reaches OnControl as an edit change, and the simulation's factor is
// set to 1 by hand afterwards to match it.
HRESULT CSimulationCommand::Create(IHostDocument* document, LONG, LONG_PTR)
{
    return GuardedCall("CSimulationCommand::Create", [&]() -> HRESULT {
        m_document = document;
        if (document == nullptr)
            return S_OK;
        // AddinWithLanguage also fills m_language. With a null add-in no panel is made, so every
        // control pointer below stays null, and each use of those pointers checks for that.
        m_addin = AddinWithLanguage(document, m_language);
        m_job = FindMillingJob(document);
        if (m_addin != nullptr)
            document->CreateControlPanel(m_addin->PaneGroup(), m_addin->PropertiesPage(), &m_panel);
        // Control texts come from the add-in's language table when there is an add-in, and from
        // this command's own table otherwise.
        CLanguageTable& texts = m_addin != nullptr ? m_addin->Language() : m_language;
        AddPanelControls(m_panel, texts, kPanel, std::size(kPanel), [&](size_t row) {
            if (row != 1)
                return;
            auto* picture = PanelControl<IStaticControl>(m_panel, kPicture, IID_IStaticControl);
            if (picture != nullptr && (m_bitmaps[0] = LoadAddinBitmap(kPictureBitmap)) != nullptr)
                picture->SetBitmap(m_bitmaps[0]);
        });
        // kPanel cannot describe a rich edit, so the NC code field is added here on its own, with
        // kNcCodeRect.
        if (m_panel != nullptr)
            m_panel->AddRichEdit("", kVisible | kBorder | kVerticalScroll, &kNcCodeRect, kNcCode, nullptr);

        m_speed = PanelControl<IEditControl>(m_panel, kSpeedField, IID_IEditControl);
        m_ncCode = PanelControl<IRichEditControl>(m_panel, kNcCode, IID_IRichEditControl);
        m_phases = PanelControl<IComboBoxControl>(m_panel, kPhaseList, IID_IComboBoxControl);
        m_shaded = PanelControl<IButtonControl>(m_panel, kShadedBox, IID_IButtonControl);
        m_start = PanelControl<IButtonControl>(m_panel, kStartButton, IID_IButtonControl);
        m_stop = PanelControl<IButtonControl>(m_panel, kStopButton, IID_IButtonControl);
        if (m_panel != nullptr)
            m_panel->EnableNotify(FALSE);
        // Nothing can run before a feature is chosen. Choose enables these four controls.
        EnablePanelControl(m_speed, false);
        EnablePanelControl(m_shaded, false);
        EnablePanelControl(m_start, false);
        EnablePanelControl(m_stop, false);
        // The bitmap handles stay owned by this command. Index 0 holds the picture, 1 the start
        // bitmap and 2 the stop bitmap, and the destructor deletes each one that is non-null.
        if (m_start != nullptr && (m_bitmaps[1] = LoadAddinBitmap(kStartBitmap)) != nullptr)
            m_start->SetBitmap(m_bitmaps[1]);
        if (m_stop != nullptr && (m_bitmaps[2] = LoadAddinBitmap(kStopBitmap)) != nullptr)
            m_stop->SetBitmap(m_bitmaps[2]);
        if (m_speed != nullptr)
            m_speed->SetText("1");
        if (m_panel != nullptr)
            m_panel->EnableNotify(TRUE);
        // This matches the "1" just written into the field and replaces the constructor's factor
        // of 10.
        m_simulation.SetSpeedFactor(1.0);

        // The phase list is filled only once the controls exist; a null m_phases still fills
        // m_features.
        OfferFeatures();

        if (m_addin != nullptr) {
            LONG active = -1;
            // The pane that was active before this command is remembered, so that the destructor
            // can show it again.
            if (SUCCEEDED(document->GetActivePane(m_addin->PaneGroup(), &active)))
                m_previousPane = active;
            document->ShowPane(m_addin->PaneGroup(), m_addin->PropertiesPage());
        }
        if (m_panel != nullptr) {
            m_panel->ShowAll();
            m_panel->SetOwner(this);
        }
        // Without a tool in the store the run draws no tool: the person is told
        // why, rather than seeing nothing move.
        if (m_addin != nullptr) {
            const ToolStoreContent& store = m_addin->Stores().Tools().Current();
            // This is a copy of the store's current tool list. Choose later replaces it with the
            // tools of the chosen program's output context.
            m_tools = store.tools;
            m_toolNotice = ToolStoreNotice(store.path, store.read, m_tools, OfferedTools::Any);
        }
        if (!m_toolNotice.empty())
            MessageBoxA(FirstViewWindow(document), m_toolNotice.c_str(), "Simulation", MB_OK | MB_ICONWARNING);
        return S_OK;
    });
}

// m_features and the combo are rebuilt in the same order, so a combo index is also an index into
// m_features, as Choose expects. Each entry keeps the feature's lifetime token, which lets a later
// deletion be detected without touching the pointer. The chosen feature is selected again only
// while its token is alive.
void CSimulationCommand::OfferFeatures()
{
    m_features.clear();
    if (m_phases != nullptr)
        m_phases->ResetContent();
    if (m_job == nullptr)
        return;
    for (long i = 0; i < m_job->GetOperationCount(); ++i) {
        const CMillingOperation* operation = m_job->GetOperation(i);
        if (operation == nullptr)
            continue;
        for (size_t j = 0; j < operation->GetFeatureCount(); ++j) {
            CMillingFeature* feature = operation->GetFeature(j);
            if (feature == nullptr)
                continue;
            if (m_phases != nullptr) {
                int index = -1;
                m_phases->AddString(feature->m_name.c_str(), &index);
                if (feature == m_chosen && !m_chosenAlive.expired())
                    m_phases->SetCurSel(index);
            }
            m_features.push_back({feature, feature->Lifetime()});
        }
    }
}

// Checks every offered entry and the chosen feature for an expired lifetime; when all are alive
// nothing changes. Example: three features are offered and the second, which is chosen, is
// deleted. The run stops, its lines are emptied, the timer is killed, the message is shown, and
// the list is refilled with two entries.
bool CSimulationCommand::FollowDeletions()
{
    const bool offeredGone = std::any_of(m_features.begin(), m_features.end(),
                                         [](const Offered& offered) { return offered.alive.expired(); });
    const bool chosenGone = m_chosen != nullptr && m_chosenAlive.expired();
    if (!offeredGone && !chosenGone)
        return false;
    if (chosenGone) {
        // Nothing of the deleted feature is used again: its program, the
        // tool drawn and the run go.
        m_chosen = nullptr;
        // m_chosen is cleared together with its token, so ChosenFeature, Draw and the start button
        // all treat the command as having no choice.
        m_chosenAlive.reset();
        m_simulation.Stop();
        m_simulation.SetLines({});
        StopFrame();
        m_lastMessage = "The feature being simulated was deleted; choose another phase.";
        if (m_panel != nullptr)
            m_panel->EnableNotify(FALSE);
        EnablePanelControl(m_shaded, false);
        EnablePanelControl(m_start, false);
        EnablePanelControl(m_stop, false);
        ShowText({m_lastMessage});
        if (m_panel != nullptr)
            m_panel->EnableNotify(TRUE);
    }
    // Notifications are off while the list is refilled, so ResetContent and SetCurSel do not come
    // back to Choose as a selection change.
    if (m_panel != nullptr)
        m_panel->EnableNotify(FALSE);
    OfferFeatures();
    if (m_panel != nullptr)
        m_panel->EnableNotify(TRUE);
    return true;
}

// Searches every operation's features, comparing pointers. Choose uses the result for
// ProgramOutputContext and PhaseNumberOf.
const CMillingOperation* CSimulationCommand::OperationOf(const CMillingFeature* feature) const
{
    if (m_job == nullptr || feature == nullptr)
        return nullptr;
    for (long i = 0; i < m_job->GetOperationCount(); ++i) {
        const CMillingOperation* operation = m_job->GetOperation(i);
        if (operation == nullptr)
            continue;
        for (size_t j = 0; j < operation->GetFeatureCount(); ++j) {
            if (operation->GetFeature(j) == feature)
                return operation;
        }
    }
    return nullptr;
}

// *result is zeroed first, so every event not handled below is answered 0. FollowDeletions runs
// before the switch, so no branch uses a feature that the Features pane has deleted.
HRESULT CSimulationCommand::OnEvent(LONG event, void* value, LONG, LONG, LONG* result)
{
    return GuardedCall("CSimulationCommand::OnEvent", [&]() -> HRESULT {
        if (result == nullptr)
            return E_POINTER;
        *result = 0;
        // The Features pane may have deleted a feature since the last event.
        FollowDeletions();
        switch (event) {
        case kEventStart:
            *result = kResultStart;
            break;
        case kEventCancelCommand:
            *result = kResultCancel;
            break;
        case kEventDraw:
            // The draw event's value points to a graphics context pointer. A null value passes a
            // null context, and DrawTool then keeps a scale of 1.
            Draw(value != nullptr ? *static_cast<IGraphicsContext**>(value) : nullptr);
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

void CSimulationCommand::OnControl(const void* value, LONG* result)
{
    const ControlNotification notification = ReadControlNotification(value);
    switch (notification.id) {
    case kPhaseList:
        if (notification.code == kNotifySelectionChange && m_phases != nullptr) {
            int index = -1;
            // This index maps into m_features because OfferFeatures adds the entries to both in
            // the same order.
            m_phases->GetCurSel(&index);
            Choose(index);
        }
        break;
    case kCancelButton:
        if (notification.code == kNotifyClick)
            *result = kResultCancel;
        break;
    case kHelpButton:
        if (notification.code == kNotifyClick)
            ShowAddinHelp(m_language.ChosenLanguage(), "simulation.htm");
        break;
    case kShadedBox:
        if (notification.code == kNotifyClick) {
            // m_wireframe toggles between 1 and 0. DrawTool passes it to m_solid.Build, so the
            // next redraw shows the new look.
            m_wireframe = m_wireframe != 0 ? 0 : 1;
            RedrawDocument();
        }
        break;
    case kStartButton:
        // A run starts only when a feature is chosen and no run is under way. The redraw sends the
        // draw event that takes the first step.
        if (notification.code == kNotifyClick && m_chosen != nullptr && !m_simulation.Running()) {
            m_simulation.Start();
            RedrawDocument();
        }
        break;
    case kStopButton:
        if (notification.code == kNotifyClick)
            m_simulation.Stop();
        break;
    case kSpeedField:
        if (notification.code == kNotifyEditChange && m_speed != nullptr) {
            char text[kControlTextBufferSize] = {};
            m_speed->GetText(text);
            double factor = 0.0;
            // Text that is no number, or a negative one, keeps the factor.
            if (ParsePanelNumber(text, factor))
                m_simulation.SetSpeedFactor(factor);
            // The view is redrawn after every edit, even when the text was refused and the factor
            // kept.
            RedrawDocument();
        }
        break;
    case kControlOk:
        if (notification.code == kNotifyClick)
            *result = kResultOk;
        break;
    default:
        break;
    }
}

void CSimulationCommand::Choose(int index)
{
    // An index outside m_features, such as -1 when nothing is selected, is ignored.
    if (index < 0 || static_cast<size_t>(index) >= m_features.size())
        return;
    const Offered& offered = m_features[static_cast<size_t>(index)];
    if (offered.alive.expired())
        return; // FollowDeletions fills the list again before any choice
    m_chosen = offered.feature;
    m_chosenAlive = offered.alive;
    // The program the NC code pane and Save NC File write, from the stores
    // as they are now; a store that cannot be read gives no program to run,
    // and the field says why.
    const Result<CNcOutputContext> context =
        m_addin != nullptr ? ProgramOutputContext(OperationOf(m_chosen), m_addin->Stores())
                           : Result<CNcOutputContext>(Error{StrimoError::NcFileStoreUnreadable,
                                                            "the milling add-in is not loaded"});
    SimulationProgram program;
    // On a readable context, its tools replace m_tools, so the program's tool index is checked
    // against the same list that DrawTool uses. On failure m_tools is emptied, so DrawTool draws
    // no tool, and the message names the error.
    if (context.ok()) {
        m_tools.Tools() = context.value().tools;
        program = BuildSimulationProgram(*m_chosen, PhaseNumberOf(*m_chosen, OperationOf(m_chosen)), context.value());
    } else {
        m_tools.Tools().clear();
        program.message = "The program cannot be simulated: " + context.error().context + ".";
    }
    m_lastMessage = program.message;
    // The lines are moved into the simulation; program.lines is not used after this point.
    m_simulation.SetLines(std::move(program.lines));

    if (m_panel != nullptr)
        m_panel->EnableNotify(FALSE);
    // The shaded box is unchecked and m_wireframe is set to 1, so the box and the drawing agree:
    // every new choice starts as a wireframe.
    EnablePanelControl(m_shaded, true);
    if (m_shaded != nullptr)
        m_shaded->SetCheck(0);
    m_wireframe = 1;
    EnablePanelControl(m_start, true);
    EnablePanelControl(m_stop, true);
    EnablePanelControl(m_speed, true);
    // Why the program is missing or cut short shows below what was written.
    if (!program.message.empty())
        program.text.push_back(program.message);
    // The message follows the code lines, so it appears as the last row of the field.
    ShowText(program.text);
    if (m_panel != nullptr)
        m_panel->EnableNotify(TRUE);
    RedrawDocument();
}

// Every row is cleared and the default format is set to black, not bold and protected, which
// removes the red marks of an earlier run. Then at most kMaxNcPaneLines lines are written.
// Example: {"G0","G1"} becomes "G0\nG1", which is two rows.
void CSimulationCommand::ShowText(const std::vector<std::string>& lines)
{
    if (m_ncCode == nullptr)
        return;
    LONG rows = 0;
    m_ncCode->GetRowCount(&rows);
    if (rows > 0)
        m_ncCode->DeleteRowRange(0, rows, FALSE);
    CHARFORMAT format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_COLOR | CFM_BOLD | CFM_PROTECTED;
    format.dwEffects = CFE_PROTECTED;
    format.crTextColor = 0x000000;
    m_ncCode->SetDefaultCharFormat(&format);
    // The lines go in as one text: appending them one by one costs a
    // change of the control's line records each.
    const size_t shown = std::min(lines.size(), kMaxNcPaneLines);
    std::string text;
    for (size_t i = 0; i < shown; ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    // An empty list leaves the field empty after the clear.
    if (shown > 0)
        m_ncCode->AppendText(text.c_str(), FALSE);
}

// Called by the simulation through the marker set in the constructor, with the row of the line it
// has passed.
void CSimulationCommand::MarkRow(long row)
{
    if (m_ncCode == nullptr)
        return;
    CHARFORMAT format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_COLOR | CFM_BOLD | CFM_PROTECTED;
    format.dwEffects = CFE_BOLD | CFE_PROTECTED;
    format.crTextColor = kMarkedColour;
    m_ncCode->SetRowFormat(row, &format);
    // The listing follows the run: a row outside the part shown comes up
    // as the second row of the field, under the row run before it.
    LONG first = 0;
    // Example: the first visible row is 0 and the marked row is 12. Since 12 ≥ 0 + 8, the field
    // scrolls by max(11, 0) − 0 = 11, so row 11 becomes the first row and row 12 the second.
    // Marking row 0 scrolls back to the top.
    if (SUCCEEDED(m_ncCode->GetFirstVisibleRow(&first)) && (row < first || row >= first + kNcCodeShownRows))
        m_ncCode->LineScroll(std::max<LONG>(row - 1, 0) - first, 0);
}

// During a run, each draw event takes one step. The tool is drawn only when the step asks for
// drawing and the run is still going, and the next frame is then booked on a timer. A stopped run
// keeps drawing the tool where it stopped while ToolShown holds. Nothing is drawn without a live
// chosen feature.
void CSimulationCommand::Draw(IGraphicsContext* context)
{
    if (m_features.empty() || m_chosen == nullptr || m_chosenAlive.expired())
        return;
    if (m_simulation.Running()) {
        const StepResult stepped = m_simulation.Step();
        if (m_simulation.Running() && stepped == StepResult::Draw)
            DrawTool(context);
        if (m_simulation.Running())
            ScheduleFrame();
    } else if (m_simulation.ToolShown()) {
        DrawTool(context);
    }
}

void CSimulationCommand::DrawTool(IGraphicsContext* context)
{
    const std::optional<CMovePoint> position = m_simulation.ToolPosition();
    const long tool = m_simulation.ToolIndex();
    // Nothing is drawn without a position, or when the tool index lies outside m_tools, for
    // example when m_tools was emptied after an unreadable context.
    if (!position || tool < 0 || static_cast<size_t>(tool) >= m_tools.size())
        return;
    double scale = 1.0;
    if (context != nullptr)
        context->GetScale(&scale);
    const CToolRecord& dimensions = m_chosen->m_params.tool;
    // The solid is rebuilt on every frame from the chosen feature's tool record and the view
    // scale, so a zoom or a change of the shaded box shows at once.
    m_solid.Build(dimensions.diameter, dimensions.cornerRadius, dimensions.cutLength, dimensions.length, scale,
                  m_wireframe);
    // The lent m_gl, which tests set, takes the place of the current context's calls.
    m_solid.Draw(m_gl != nullptr ? *m_gl : RealToolGl(), position->x, position->y, position->z,
                 m_simulation.ColourFlag());
}

// Only one frame is booked at a time: a non-zero m_frameTimer means a timer is waiting.
void CSimulationCommand::ScheduleFrame()
{
    if (m_frameTimer != 0)
        return;
    // With a null window, SetTimer ignores the id passed and returns a new one. The map links that
    // id back to this command for OnFrameTimer.
    m_frameTimer = ::SetTimer(nullptr, 0, kSimulationFrameMs, &CSimulationCommand::OnFrameTimer);
    if (m_frameTimer != 0)
        WaitingFrames()[m_frameTimer] = this;
    else
        RedrawDocument(); // no timer to be had: the frame at once
}

void CSimulationCommand::StopFrame()
{
    // A zero m_frameTimer means no frame is booked, so there is nothing to kill.
    if (m_frameTimer == 0)
        return;
    ::KillTimer(nullptr, m_frameTimer);
    // The map entry goes together with the timer, so a late firing cannot reach this command.
    WaitingFrames().erase(m_frameTimer);
    m_frameTimer = 0;
}

// The first firing ends the timer through StopFrame, so each timer gives one frame. The redraw
// then sends the draw event, which steps the run and books the next frame. An id that is not in
// the map gets its timer killed. FollowDeletions runs before the redraw, so a feature deleted
// between frames stops the run first.
void CSimulationCommand::OnFrameTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    GuardedVoid("CSimulationCommand::OnFrameTimer", [&] {
        const auto found = WaitingFrames().find(id);
        if (found == WaitingFrames().end()) {
            ::KillTimer(nullptr, id);
            return;
        }
        CSimulationCommand* command = found->second;
        command->StopFrame();
        command->FollowDeletions();
        if (command->m_simulation.Running())
            command->RedrawDocument();
    });
}

void CSimulationCommand::RedrawDocument()
{
    if (m_document != nullptr)
        m_document->Redraw();
}
