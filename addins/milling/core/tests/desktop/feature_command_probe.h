// What a desktop test reads of a running milling feature command (pocket,
// contour or curve): its pick list, the curves under the cursor, and the
// curves the feature's toolpath was computed from. A file of its own, as
// the simulation probe is: the add-in's headers and the host's cannot meet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct IAddinCommand;

struct FeatureCommandProbe {
    // Record ids, in the command's order.
    std::vector<uintptr_t> picked;
    std::vector<uintptr_t> hovered;
    // The records of the feature's last computation; empty once the
    // feature was handed to an operation.
    std::vector<uintptr_t> used;
    size_t moves = 0;
};

// The state of `command` when it is a milling feature command, else nothing.
std::optional<FeatureCommandProbe> ProbeFeatureCommand(IAddinCommand* command);
