// COM on one thread, balanced: the single-threaded apartment the thread that owns the object enters on request, and
// leaves when the object goes.
#pragma once

#include <windows.h>
#include <objbase.h>

class ComApartment {
public:
    // Notes the thread it is made on; enters nothing yet, so that a start pays nothing for ole32.
    ComApartment();
    // Leaves the apartment once for the Enter that entered it (CoUninitialize), on the thread that made the object,
    // which is where it must be destroyed.
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    // The first time, on the object's own thread: puts that thread into a single-threaded apartment with OLE1's DDE
    // off. A thread already in one stays in it (CoInitializeEx answers S_FALSE, which the destructor balances too); a
    // thread in a multithreaded apartment stays in that (the call fails and changes nothing). Later calls, and calls
    // from another thread, do nothing: an apartment belongs to the thread that entered it.
    void Enter();

private:
    DWORD thread_;
    bool asked_ = false;
    // Bound with CoInitializeEx and set once that succeeded: one CoUninitialize is owed.
    decltype(::CoUninitialize)* leave_ = nullptr;
};
