// The replaced global allocation operators behind FailingNextAllocation.
#include "platform/base/tests/failing_allocation_support.h"

#include <dlfcn.h>

#include <cstdlib>
#include <new>

namespace {

bool g_failNextAllocation = false;

template <typename Function>
Function Next(const char* name)
{
    // RTLD_NEXT finds the definition that follows this object's in symbol lookup order, so calls
    // reach the operators these replacements hide instead of recursing into them.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

using NewFunction = void* (*)(std::size_t);
using DeleteFunction = void (*)(void*);

enum class Form { Scalar, Array };

void* Allocate(std::size_t size, Form form)
{
    // The flag is cleared before the throw, so only the one armed allocation fails and later ones
    // go through.
    if (g_failNextAllocation) {
        g_failNextAllocation = false;
        throw std::bad_alloc();
    }
    // The operators are looked up once, on the first allocation, and kept in function statics.
    static const NewFunction scalar = Next<NewFunction>("_Znwm");
    static const NewFunction array = Next<NewFunction>("_Znam");
    return (form == Form::Scalar ? scalar : array)(size);
}

void Free(void* memory, Form form)
{
    static const DeleteFunction scalar = Next<DeleteFunction>("_ZdlPv");
    static const DeleteFunction array = Next<DeleteFunction>("_ZdaPv");
    (form == Form::Scalar ? scalar : array)(memory);
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size, Form::Scalar); }
void* operator new[](std::size_t size) { return Allocate(size, Form::Array); }
void operator delete(void* memory) noexcept { Free(memory, Form::Scalar); }
void operator delete[](void* memory) noexcept { Free(memory, Form::Array); }
// The sized forms ignore the size and release memory as the unsized ones do.
void operator delete(void* memory, std::size_t) noexcept { Free(memory, Form::Scalar); }
void operator delete[](void* memory, std::size_t) noexcept { Free(memory, Form::Array); }

FailingNextAllocation::FailingNextAllocation() { g_failNextAllocation = true; }

FailingNextAllocation::~FailingNextAllocation() { g_failNextAllocation = false; }

// The failing allocation clears the flag, so this is true once the failure has fired.
bool FailingNextAllocation::Happened() const { return !g_failNextAllocation; }
