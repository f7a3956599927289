// For the tests of COM on a thread: what the calling thread's apartment is, asked without changing it.
#pragma once

#include <windows.h>
#include <objbase.h>

// Functions of ole32, which the program binds at its first use of COM: the tests bind them themselves rather than
// importing them, so that the program finds ole32 as it would.
template <typename Function>
Function* Ole32(const char* name)
{
    static const HMODULE ole32 = LoadLibraryW(L"ole32.dll");
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(ole32, name)));
}

// What the calling thread's COM apartment is, as CoInitializeEx answers for a single-threaded one: S_OK where the
// thread is in none, S_FALSE where it is in one already; balanced at once. And whether CoGetApartmentType calls it a
// single-threaded one.
struct Apartment {
    HRESULT entering;
    bool singleThreaded;
};

inline Apartment ThisThreadsApartment()
{
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    const bool singleThreaded = Ole32<decltype(CoGetApartmentType)>("CoGetApartmentType")(&type, &qualifier) == S_OK &&
                                (type == APTTYPE_STA || type == APTTYPE_MAINSTA);
    const HRESULT entering =
        Ole32<decltype(CoInitializeEx)>("CoInitializeEx")(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    if (SUCCEEDED(entering))
        Ole32<decltype(CoUninitialize)>("CoUninitialize")();
    return {entering, singleThreaded};
}

// Whether the calling thread is outside any COM apartment.
inline bool OutsideAnyApartment()
{
    return ThisThreadsApartment().entering == S_OK;
}
