// A thread's COM apartment, entered on request and left by the object that entered it.
#include "platform/win/com_apartment.h"

#include "platform/win/system_function.h"

ComApartment::ComApartment() : thread_(GetCurrentThreadId()) {}

ComApartment::~ComApartment()
{
    if (leave_ != nullptr)
        leave_();
}

void ComApartment::Enter()
{
    if (asked_ || GetCurrentThreadId() != thread_)
        return;
    asked_ = true;
    // Both bound before the apartment is entered, so that the destructor cannot fail to leave it.
    const auto enter = SystemFunction<decltype(::CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
    const auto leave = SystemFunction<decltype(::CoUninitialize)>(L"ole32.dll", "CoUninitialize");
    if (SUCCEEDED(enter(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)))
        leave_ = leave;
}
