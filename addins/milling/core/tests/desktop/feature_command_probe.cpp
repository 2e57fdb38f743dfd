// The running milling feature command's picks for desktop tests.
#include "addins/milling/core/tests/desktop/feature_command_probe.h"

#include "addins/milling/core/commands/milling_feature_command.h"

// Gives nothing for a null command or one that answers none of the three feature class ids;
// otherwise copies its picks, hovered curves and, once a feature exists, that feature's source
// records and move count.
std::optional<FeatureCommandProbe> ProbeFeatureCommand(IAddinCommand* command)
{
    if (command == nullptr)
        return std::nullopt;
    bool feature = false;
    for (const GUID* id : {&CLSID_PocketMillingCommand, &CLSID_ContourMillingCommand, &CLSID_CurveMillingCommand}) {
        void* same = nullptr;
        if (SUCCEEDED(command->QueryInterface(*id, &same)) && same != nullptr) {
            // A successful QueryInterface adds a reference, so releasing it here leaves the
            // caller's count unchanged.
            command->Release();
            feature = true;
            break;
        }
    }
    if (!feature)
        return std::nullopt;
    // The add-in's commands hand out themselves for their class id.
    const auto& running = *static_cast<CMillingFeatureCommandBase*>(command);
    FeatureCommandProbe probe;
    const CSelectionSetObject& picked = running.Picked();
    for (int32_t i = 0; i < picked.GetCount(); ++i)
        probe.picked.push_back(picked.GetAt(i));
    probe.hovered = running.Hovered();
    if (const CMillingFeature* made = running.Feature()) {
        for (const CSourceCurve& source : made->SourceCurves())
            probe.used.push_back(reinterpret_cast<uintptr_t>(source.record.Get()));
        // Without a feature, moves stays zero and used stays empty.
        probe.moves = made->Moves().size();
    }
    return probe;
}
