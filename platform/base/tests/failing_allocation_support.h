// A failure of one allocation on demand, for tests of the guards at the
// entry points other modules call: armed, the program's next allocation
// through operator new throws std::bad_alloc; every other allocation goes
// to the operators the program would have used without this file (the
// sanitizer's, in checked builds), so that memory checks stay on.
//
// A test binary links this support file once; it replaces the global
// operator new and delete of the whole binary.
#pragma once

// Arms the failure for its lifetime: the next allocation fails, once.
class FailingNextAllocation {
public:
    FailingNextAllocation();
    ~FailingNextAllocation();
    FailingNextAllocation(const FailingNextAllocation&) = delete;
    FailingNextAllocation& operator=(const FailingNextAllocation&) = delete;

    // The armed failure has happened.
    bool Happened() const;
};
