// The module-wide object count.
#include "addins/milling/core/addin/module_count.h"

namespace {
int32_t g_moduleObjectCount = 0;
}

int32_t ModuleObjectCount() { return g_moduleObjectCount; }
void RaiseModuleObjectCount() { ++g_moduleObjectCount; }
// Each call must match an earlier raise, or the count stops matching the objects still alive.
void LowerModuleObjectCount() { --g_moduleObjectCount; }
