// The output context of an operation's NC program, built from the stores
// the person sees: every program the add-in writes (Save NC File, the
// transfer, the NC code pane, the simulation) takes it from here.
#pragma once

#include "addins/milling/features/millingfeature.h"
#include "platform/base/result.h"

class CMillingOperation;
class CMillingStores;

// The operation's machine (its postprocessor), origin, Z sense and crossing
// height over all of its features (none and zero without an operation),
// the switches of the machine store's current machine (every switch off
// when the store is missing or has no current machine), and the tool
// store's tools in their places, by which the program calls its mills.
// Fails with NcFileStoreUnreadable, its context naming the store's file and
// why ("the tool store cannot be read: /p/Toolstore/toolstore.dat: ..."),
// when the tool store cannot be read with its tools in their places
// (missing, unopenable, or a tool left out) or the machine store is there
// and cannot be read whole: a program written then would call other mills,
// or take other switches, than the stores show.
[[nodiscard]] Result<CNcOutputContext> ProgramOutputContext(const CMillingOperation* operation, CMillingStores& stores);
