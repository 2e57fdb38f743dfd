// ProgramOutputContext: an NC program's machine, origin, switches and tools.
#include "addins/milling/core/job/program_context.h"

#include "addins/milling/core/job/milling_operation.h"
#include "addins/milling/core/stores/milling_stores.h"

Result<CNcOutputContext> ProgramOutputContext(const CMillingOperation* operation, CMillingStores& stores)
{
    const ToolStoreContent& tools = stores.Tools().Current();
    // A tool store that does not keep its tools in the places the file gives fails the whole
    // context, because the program calls mills by those places.
    if (!ToolPlacesAsInFile(tools.read))
        return Error{StrimoError::NcFileStoreUnreadable,
                     "the tool store cannot be read: " + ToolStoreReadMessage(tools.path, tools.read)};
    const MachineStoreContent& machines = stores.Machines().Current();
    // A missing machine store is allowed; GetCurrentOrDefault then supplies the switches. Any
    // other incomplete read fails.
    if (!machines.read.Whole() && machines.read.status != FeatureError::MachineStoreMissing)
        return Error{StrimoError::NcFileStoreUnreadable,
                     "the machine store cannot be read: " + MachineStoreReadMessage(machines.path, machines.read)};
    const CPostprocessorSettings machine = machines.machines.GetCurrentOrDefault();
    CNcOutputContext context;
    // The store keeps the switches as integers; any nonzero value turns a switch on.
    context.machine.modal = machine.modal != 0;
    context.machine.separator = machine.separator != 0;
    context.machine.lineNumbers = machine.lineNumbers != 0;
    // Without an operation, the postprocessor, origin, Z sense and crossing height keep
    // CNcOutputContext's defaults.
    if (operation != nullptr) {
        context.postprocessor = operation->m_postprocessor;
        context.origin = operation->m_origin;
        context.invertedZ = operation->m_invertedZ != 0;
        // Every program of the operation, a feature's alone too (the
        // simulation, the transfer), crosses above all of its features.
        for (size_t i = 0; i < operation->GetFeatureCount(); ++i)
            context.RaiseCrossingOver(*operation->GetFeature(i));
    }
    // The tools are filled in whether or not an operation was given.
    context.tools = tools.tools.Tools();
    return context;
}
