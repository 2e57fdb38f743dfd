// The program a simulation runs: a feature's NC text as its operation's
// postprocessor writes it (under its "Phase n" heading), and the lines the
// tool steps through, each with its block's tokens, its stretch of path and
// its row in that text.
#pragma once

#include <string>
#include <vector>

#include "addins/milling/core/simulation/simulation.h"

class CMillingFeature;
class CMillingOperation;
struct CNcOutputContext;

struct SimulationProgram {
    std::vector<std::string> text;
    std::vector<SimulationLine> lines;
    // Why the text is missing or incomplete; empty when it is whole.
    std::string message;
};

// The feature's place in its operation from 1, as the heading of its
// program names it; 1 for a feature of no operation.
int PhaseNumberOf(const CMillingFeature& feature, const CMillingOperation* operation);

// Writes the feature's program, headed by its phase number, in `context` (the operation's, from
// ProgramOutputContext: its postprocessor, the machine's switches, its
// origin and the tool store by which the program calls the feature's mill),
// with the writer every other NC output uses: one simulated line per block written,
// moving the tool along what the block prints (so an arc printed as two
// blocks is two lines, and a move too short to print is none). Without a
// postprocessor the text is empty and the lines still carry their tokens
// and stretches; the message says why. A program that cannot be written
// whole keeps the lines written before the failure, and the message says
// why.
SimulationProgram BuildSimulationProgram(CMillingFeature& feature, int phase, const CNcOutputContext& context);
