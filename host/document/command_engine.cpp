// The command engine: starting commands as levels of a stack, delivering
// events to the current level and closing each answer by its result bits.
#include "host/document/command_engine.h"

#include <algorithm>
#include <iterator>

#include "host/document/nuvex_doc.h"
#include "objectmodel/selection_set_object.h"
#include "platform/framework/docview/view.h"

using namespace command_event;
using namespace command_result;

// Starts the command at index, or toggles it off when flag is 0 and it is already the current
// command. Starting pushes a level, sends it the start with the add-in's command id, closes that
// answer and then sends the second start. Presets for flag are applied on both paths.
BOOL CNuvexDoc::StartCommand(int32_t index, int32_t flag)
{
    // An out-of-range index does nothing: no level is pushed, no presets are applied and nothing
    // is refreshed.
    if (index < 0 || index >= kMaxHostCommand) {
        return TRUE;
    }
    m_lastStartedCommand = index;
    // Level 0 is the root, so more than one level means a command runs; its button goes back to
    // enabled.
    if (m_levels.size() > 1) {
        m_output.UpdateCommandButtons(TopCommandIndex(), kButtonEnabled);
    }
    LONG result = kNotHandled;
    // Asking again for the current command with flag 0 cancels it instead of starting it.
    if (flag == 0 && index == Level(m_currentLevel).commandIndex) {
        SendCommandEvent(kCancel, nullptr, 1, 0, &result);
        EndCommandLevel(kCancel, result, TRUE);
    } else {
        PushCommandLevel(index);
        // -1 is out of range, so the level just pushed becomes current.
        SetCurrentCommandLevel(-1);
        if (m_levels.size() > 1) {
            m_output.UpdateCommandButtons(TopCommandIndex(), kButtonChecked);
        }
        uint32_t commandId = 0;
        if (const CommandTableEntry* entry = m_services.GetCommandEntry(Level(m_currentLevel).commandIndex)) {
            commandId = entry->addinCommandId;
        }
        SendCommandEvent(kStart, &commandId, 1, 0, &result);
        EndCommandLevel(kStart, result, TRUE);
        // The second step goes to whatever level is current now: the new
        // one, or the one below when the start was refused.
        SendCommandEvent(kSecondStart, &commandId, 1, 0, &result);
        // A command that did all its work on its start event (a file
        // written, a dialog closed) has already ended its level: nothing
        // runs now, and closing the document must not be refused.
        m_commandActive = m_levels.size() > 1 ? TRUE : FALSE;
    }
    ApplyCommandPresets(index, flag);
    m_output.RefreshCommandStates(FALSE);
    m_output.UpdateAllViews();
    return TRUE;
}

// Pushes a level for the command with a new object from its add-in's class factory. A missing
// entry, a missing factory or a failed CreateInstance still pushes the level, with no object.
// SendCommandEvent then leaves the result at kNotHandled, so StartCommand pops the level again as
// a refused start.
void CNuvexDoc::PushCommandLevel(int32_t index)
{
    ComPtr<IAddinCommand> command;
    const CommandTableEntry* entry = m_services.GetCommandEntry(index);
    if (entry != nullptr) {
        if (IClassFactory* factory = m_services.GetAddinClassFactory(entry->addinIndex)) {
            if (FAILED(factory->CreateInstance(nullptr, entry->handlerClass, command.ReceiveVoid()))) {
                command.Reset();
            }
        }
    }
    PushLevel(index, command.Get());
    if (command) {
        // m_createFinished is FALSE only while Create runs. entry is non-null here, since command
        // can only be set inside the entry check.
        m_createFinished = FALSE;
        command->Create(GetHostDocument(), static_cast<LONG>(entry->addinCommandId), 0);
        m_createFinished = TRUE;
    }
}

// Removes count levels from first, clipped to the stack's end. With 4 levels, first 2 and count 5
// give end min(4, 7) = 4, so levels 2 and 3 go. A first out of range or a count of 0 or less does
// nothing.
void CNuvexDoc::PopCommandLevels(int32_t first, int32_t count)
{
    if (first < 0 || static_cast<size_t>(first) >= m_levels.size() || count <= 0) {
        return;
    }
    const size_t end = std::min(m_levels.size(), static_cast<size_t>(first) + static_cast<size_t>(count));
    // Moved out first, so that a command released here sees a consistent
    // stack if it calls back.
    std::vector<CommandLevel> removed(std::make_move_iterator(m_levels.begin() + first),
                                      std::make_move_iterator(m_levels.begin() + static_cast<std::ptrdiff_t>(end)));
    m_levels.erase(m_levels.begin() + first, m_levels.begin() + static_cast<std::ptrdiff_t>(end));
    // A removed current level gives way to the new top, or to -1 on an empty stack.
    if (static_cast<size_t>(m_currentLevel) >= m_levels.size()) {
        m_currentLevel = static_cast<int32_t>(m_levels.size()) - 1;
    }
}

// Any out-of-range level, -1 included, selects the top level.
void CNuvexDoc::SetCurrentCommandLevel(int32_t level)
{
    if (level < 0 || static_cast<size_t>(level) >= m_levels.size()) {
        level = static_cast<int32_t>(m_levels.size()) - 1;
    }
    m_currentLevel = level;
}

std::vector<uintptr_t> CNuvexDoc::RootSelectionIds() const
{
    return m_rootHandler != nullptr ? m_rootHandler->GetSelection() : std::vector<uintptr_t>{};
}

// Returns null with no current level, and also for a level that was pushed without an object.
IAddinCommand* CNuvexDoc::GetActiveCommandObject() const
{
    if (m_currentLevel < 0) {
        return nullptr;
    }
    return Level(m_currentLevel).command.Get();
}

// Returns a reference into the current level's input-kind tables, so callers change them in place.
// Bit 2 wins over bit 4: kind 6 gives Ctrl, kind 4 gives Shift and kind 0 gives Plain.
uint32_t& CNuvexDoc::GetInputFlagsA(int32_t kind)
{
    CommandLevel& level = Level(m_currentLevel);
    if ((kind & 2) != 0) {
        return level.inputKinds[static_cast<size_t>(ModifierTable::Ctrl)];
    }
    if ((kind & 4) != 0) {
        return level.inputKinds[static_cast<size_t>(ModifierTable::Shift)];
    }
    return level.inputKinds[static_cast<size_t>(ModifierTable::Plain)];
}

// Makes the same choice of table, over the level's options tables instead.
uint32_t& CNuvexDoc::GetInputFlagsB(int32_t kind)
{
    CommandLevel& level = Level(m_currentLevel);
    if ((kind & 2) != 0) {
        return level.options[static_cast<size_t>(ModifierTable::Ctrl)];
    }
    if ((kind & 4) != 0) {
        return level.options[static_cast<size_t>(ModifierTable::Shift)];
    }
    return level.options[static_cast<size_t>(ModifierTable::Plain)];
}

CPlaneObject CNuvexDoc::GetDocumentXYPlane() const { return m_userFrame.GetXYPlane(); }

// Returns null when no view implements IDocumentView.
IDocumentView* CNuvexDoc::GetFirstDocumentView()
{
    for (POSITION position = GetFirstViewPosition(); position != nullptr;) {
        if (auto* view = dynamic_cast<IDocumentView*>(GetNextView(position))) {
            return view;
        }
    }
    return nullptr;
}

void CNuvexDoc::OnViewActivated(BOOL activate, CView* activated, CView*)
{
    // Deactivation only refreshes command states, and only when no other view takes over.
    if (!activate) {
        if (activated == nullptr) {
            m_output.RefreshCommandStates(FALSE);
        }
        return;
    }
    m_output.DocumentActivated(GetHostDocument());
    m_output.SetCommandLineText(m_commandLineText);
    BuildPrompt();
    // With only the root level, running is -1 and no button is checked.
    const int32_t running = m_levels.size() >= 2 ? TopCommandIndex() : -1;
    // Walks command indices from 0 up to the first one without a table entry.
    for (int32_t index = 0; m_services.GetCommandEntry(index) != nullptr; ++index) {
        m_output.UpdateCommandButtons(index, index == running ? kButtonChecked : kButtonEnabled);
    }
    SyncSystemVariables();
    m_output.RefreshCommandStates(TRUE);
}

// A result left at kNotHandled only makes the top level current again. A cancel is not a start, so
// nothing is popped.
void CNuvexDoc::CancelCommand()
{
    LONG result = kNotHandled;
    SendCommandEvent(kCancel, nullptr, 1, 0, &result);
    EndCommandLevel(kCancel, result, TRUE);
}

// A preset applies when it has kPresetEnabled and this call's bit: kPresetOnStart for a non-zero
// flag, otherwise kPresetOnToggleOff. Only as many presets are read as the shortest parallel array
// holds, so sizes 3, 2 and 3 read 2.
void CNuvexDoc::ApplyCommandPresets(int32_t index, int32_t flag)
{
    const CommandTableEntry* entry = m_services.GetCommandEntry(index);
    if (entry == nullptr) {
        return;
    }
    const uint32_t want = flag != 0 ? kPresetOnStart : kPresetOnToggleOff;
    const size_t count = std::min({entry->presetVariables.size(), entry->presetValues.size(),
                                   entry->presetFlags.size()});
    for (size_t i = 0; i < count; ++i) {
        const uint32_t flags = entry->presetFlags[i];
        if ((flags & want) == 0 || (flags & kPresetEnabled) == 0) {
            continue;
        }
        VARIANT value = entry->presetValues[i];
        // With kPresetFromVariable, lVal names a variable whose value is used instead; a failed
        // read skips the preset.
        if ((flags & kPresetFromVariable) != 0 && FAILED(GetVariable(value.lVal, &value))) {
            continue;
        }
        SetVariable(static_cast<int32_t>(entry->presetVariables[i]), value);
    }
}

// A command level's event goes to its object and marks a command active. The root level's event
// goes to the root handler, and only while a view exists. When nothing receives the event, result
// keeps the caller's kNotHandled.
HRESULT CNuvexDoc::SendCommandEvent(LONG code, void* value, LONG final, LONG kind, LONG* result)
{
    const CommandLevel& level = Level(m_currentLevel);
    if (level.commandIndex >= 0) {
        // Held for the call: the command may end its own level.
        ComPtr<IAddinCommand> command = level.command;
        if (!command) {
            return E_FAIL;
        }
        m_commandActive = TRUE;
        return command->OnEvent(code, value, final, kind, result);
    }
    if (!m_output.HasView()) {
        return E_FAIL;
    }
    if (m_rootHandler != nullptr) {
        m_rootHandler->OnEvent(code, value, final, kind, result);
    }
    return S_OK;
}

// Closes an answer to event code by the bits of result, in this order: not handled, commit, start
// handling, end of the current level, selection hand-over, then command-line reset. A resumed
// parent's answer is closed by calling this method again.
void CNuvexDoc::EndCommandLevel(LONG code, LONG result, IDocumentView* view, BOOL refresh)
{
    // 1. An event sent without a view closes as the first view's, which
    // leaves zoom-window mode.
    if (view == nullptr && m_output.HasView()) {
        view = GetFirstDocumentView();
        if (view != nullptr) {
            view->ClearZoomWindow();
        }
        m_output.UpdateAllViews();
    }
    const bool hasView = view != nullptr || m_output.HasView();
    // Taken first, so that the hand-over keeps the selection even when
    // the root is cancelled below.
    CSelectionSetObject selection;
    if ((result & kPassSelection) != 0) {
        for (uintptr_t id : RootSelectionIds()) {
            selection.Add(id);
        }
    }

    // A refused start pops its own level; any other unhandled event changes only which level is
    // current.
    if ((result & kNotHandled) != 0) {
        if (code == kStart) {
            m_output.UpdateCommandButtons(TopCommandIndex(), kButtonEnabled);
            PopCommandLevels(m_currentLevel, 1);
        }
        SetCurrentCommandLevel(-1);
        if (m_levels.size() > 1) {
            m_output.UpdateCommandButtons(TopCommandIndex(), kButtonChecked);
        }
        return;
    }

    if ((result & kCommit) != 0) {
        CommitUndoStep();
    }
    m_output.RefreshCommandStates(FALSE);

    if (code == kStart) {
        const size_t levels = m_levels.size();
        if (levels >= 3) {
            m_output.UpdateCommandButtons(m_levels[levels - 2].commandIndex, kButtonEnabled);
        }
        // A nested start keeps the levels below it; the parent hears kChildStarted and its answer
        // is not used.
        if ((result & kNested) != 0) {
            if (levels >= 3) {
                SetCurrentCommandLevel(static_cast<int32_t>(levels) - 2);
                LONG parentResult = kNotHandled;
                SendCommandEvent(kChildStarted, nullptr, 1, 0, &parentResult);
                SetCurrentCommandLevel(-1);
            }
        } else {
            RefreshSnap();
            // Otherwise every level below the new one, root included, hears the cancel nearest
            // first and loses its command objects. With root, A, B and C, levels 2, 1 and 0 hear
            // it, and PopCommandLevels(1, 2) leaves root and C.
            for (int32_t level = static_cast<int32_t>(m_levels.size()) - 2; level >= 0; --level) {
                SetCurrentCommandLevel(level);
                LONG ignored = kNotHandled;
                SendCommandEvent(kCancel, nullptr, 1, 0, &ignored);
                RemoveCommandObjects(OfCommand::Current, OfOwner::Any, 0);
            }
            if (m_levels.size() >= 3) {
                PopCommandLevels(1, static_cast<int32_t>(m_levels.size()) - 2);
            }
            SetCurrentCommandLevel(-1);
        }
        if (m_levels.size() >= 2) {
            m_output.UpdateCommandButtons(TopCommandIndex(), kButtonChecked);
        }
    }

    // Commit or end pops the current level unless it is the root. A lone root then hears a fresh
    // kStart; otherwise the new top hears kChildEnded and its answer is closed here again.
    if ((result & (kCommit | kEnd)) != 0 && (result & kPassSelection) == 0) {
        m_commandActive = FALSE;
        if (m_levels.size() >= 2) {
            m_output.UpdateCommandButtons(TopCommandIndex(), kButtonEnabled);
        }
        RefreshSnap();
        RemoveCommandObjects(OfCommand::Current, OfOwner::Any, 0);
        if (m_levels.size() >= 2) {
            PopCommandLevels(m_currentLevel, 1);
        }
        SetCurrentCommandLevel(-1);
        LONG resumed = kNotHandled;
        if (m_levels.size() == 1) {
            SendCommandEvent(kStart, nullptr, 1, 0, &resumed);
        } else {
            m_output.UpdateCommandButtons(TopCommandIndex(), kButtonChecked);
            SendCommandEvent(kChildEnded, nullptr, 1, 0, &resumed);
            EndCommandLevel(kChildEnded, resumed, TRUE);
        }
    }

    // The selection taken on entry goes as a pick to the single remaining command if its plain
    // table accepts picks. The set is local, so it lives only for this call.
    if ((result & kPassSelection) != 0 && m_levels.size() == 2 &&
        (Level(m_currentLevel).inputKinds[static_cast<size_t>(ModifierTable::Plain)] & kInputPick) != 0) {
        uint32_t count = 0;
        selection.GetCount(&count);
        if (count > 0) {
            ISelectionSet* picked = &selection;
            LONG answer = kNotHandled;
            SendCommandEvent(kPickB, &picked, 1, 1, &answer);
            EndCommandLevel(kPickB, answer, TRUE);
        }
    }

    // Any passed, committed or ended answer clears the command line.
    if (hasView && (result & (kPassSelection | kCommit | kEnd)) != 0) {
        m_commandLineText.clear();
        m_output.SetCommandLineText("");
        if (view != nullptr) {
            view->FinishCommandEvent(refresh);
        }
        m_output.UpdateAllViews();
    }
}

// Sends event to the lowest level running commandIndex. Returns 0 and leaves the stack as it is
// when there is no such level or the answer has neither kCommit nor kEnd. Returns 1 and keeps the
// level with kPassSelection. Otherwise it removes that level and all above it, then resumes
// whatever is left on top.
int32_t CNuvexDoc::CloseNamedLevel(int32_t commandIndex, LONG event)
{
    int32_t found = -1;
    for (size_t level = 0; level < m_levels.size(); ++level) {
        if (m_levels[level].commandIndex == commandIndex) {
            found = static_cast<int32_t>(level);
            break;
        }
    }
    if (found < 0) {
        return 0;
    }
    SetCurrentCommandLevel(found);
    LONG result = kNotHandled;
    SendCommandEvent(event, nullptr, 1, 0, &result);
    if ((result & kCommit) != 0) {
        CommitUndoStep();
    }
    if ((result & (kCommit | kEnd)) == 0) {
        return 0;
    }
    if ((result & kPassSelection) != 0) {
        return 1;
    }
    // The level goes with every level above it: a nested command never
    // outlives the command it was started from. Each level above hears the
    // cancel, the top one first (as the levels below a new command do), and
    // its command objects, its preview among them, go with it. The top
    // level goes in any case, so the snap engine forgets its points.
    RefreshSnap();
    // The loop stops above found, which has just answered event and hears no cancel.
    for (int32_t level = static_cast<int32_t>(m_levels.size()) - 1; level > found; --level) {
        if (static_cast<size_t>(level) >= m_levels.size()) {
            continue; // a command that closed levels itself while it heard the cancel
        }
        SetCurrentCommandLevel(level);
        LONG ignored = kNotHandled;
        SendCommandEvent(kCancel, nullptr, 1, 0, &ignored);
        RemoveCommandObjects(OfCommand::Current, OfOwner::Any, 0);
        m_output.UpdateCommandButtons(Level(m_currentLevel).commandIndex, kButtonEnabled);
    }
    // A cancel above may already have closed found.
    if (static_cast<size_t>(found) < m_levels.size()) {
        SetCurrentCommandLevel(found);
        RemoveCommandObjects(OfCommand::Current, OfOwner::Any, 0);
        if (m_levels.size() > 1) {
            PopCommandLevels(found, static_cast<int32_t>(m_levels.size()) - found);
        }
    }
    // The named command's button is enabled even if its level already went.
    m_output.UpdateCommandButtons(commandIndex, kButtonEnabled);
    SetCurrentCommandLevel(-1);
    LONG resumed = kNotHandled;
    // Whichever level closed, a level left above the root resumes: it is
    // the one the person works in now.
    if (m_levels.size() > 1) {
        m_output.UpdateCommandButtons(TopCommandIndex(), kButtonChecked);
        SendCommandEvent(kChildEnded, nullptr, 1, 0, &resumed);
    } else if (m_levels.size() == 1) {
        SendCommandEvent(kStart, nullptr, 1, 0, &resumed);
    }
    return 1;
}

// Returns what CloseNamedLevel returns for a cancel.
int32_t CNuvexDoc::CancelCommandLevel(int32_t commandIndex) { return CloseNamedLevel(commandIndex, kCancel); }

// Closes the named level with kAccept after clearing m_commandActive.
int32_t CNuvexDoc::FinishCommandLevel(int32_t commandIndex)
{
    m_commandActive = FALSE;
    return CloseNamedLevel(commandIndex, kAccept);
}
