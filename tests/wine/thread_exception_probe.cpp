// What the Windows layer's tests do that an emulator of 32-bit code must survive, with nothing of the program in it:
// a second thread alive while the first raises exceptions that Wine dispatches and unwinds (OutputDebugString raises
// DBG_PRINTEXCEPTION_C, and a software exception handled by a vectored handler), then the first thread goes on with its
// own stack and the second ends as it should. Wine reloads the segment registers on that way back; qemu-i386 before
// 8.0 kept one descriptor table for all threads, so %fs then named the newest thread's block and the first thread
// came back on the second's stack ("qemu: uncaught target signal 11").
#include <windows.h>

#include <cstdio>

#include "platform/win/unique_handle.h"

namespace {

constexpr DWORD kProbeException = 0xE0505242;  // a software exception of this probe's own
constexpr DWORD kWaiterExit = 7;

DWORD WINAPI Waiter(void* released)
{
    WaitForSingleObject(static_cast<HANDLE>(released), INFINITE);
    return kWaiterExit;
}

volatile LONG handled = 0;

LONG CALLBACK ContinueAfterTheProbesException(EXCEPTION_POINTERS* exception)
{
    if (exception->ExceptionRecord->ExceptionCode != kProbeException)
        return EXCEPTION_CONTINUE_SEARCH;
    InterlockedIncrement(&handled);
    return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

int main()
{
    const UniqueKernelHandle released(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!released) {
        std::printf("probe: CreateEventW failed (%lu)\n", GetLastError());
        return 2;
    }
    const UniqueKernelHandle waiter(CreateThread(nullptr, 0, Waiter, released.get(), 0, nullptr));
    if (!waiter) {
        std::printf("probe: CreateThread failed (%lu)\n", GetLastError());
        return 2;
    }
    void* const vectored = AddVectoredExceptionHandler(1, ContinueAfterTheProbesException);
    volatile int onThisStack = 0x5eed;
    // GetCurrentThreadId reads the thread's block through %fs: after the exceptions it must still be this thread's.
    const DWORD before = GetCurrentThreadId();

    OutputDebugStringA("probe: an exception raised with a second thread alive\n");
    RaiseException(kProbeException, 0, 0, nullptr);

    RemoveVectoredExceptionHandler(vectored);
    const bool sameThread = GetCurrentThreadId() == before && onThisStack == 0x5eed;
    SetEvent(released.get());
    const bool waited = WaitForSingleObject(waiter.get(), 60000) == WAIT_OBJECT_0;
    DWORD exitCode = 0;
    GetExitCodeThread(waiter.get(), &exitCode);
    std::printf("probe: handled %ld, first thread %s, second thread %s with %lu\n", handled,
                sameThread ? "itself" : "NOT itself", waited ? "ended" : "NOT ended", exitCode);
    if (handled != 1 || !sameThread || !waited || exitCode != kWaiterExit)
        return 1;
    std::printf("probe: survived\n");
    return 0;
}
