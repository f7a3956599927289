// One owner per Windows handle: a move-only holder whose close function and "no handle" value are part of its type.
#pragma once

#include <windows.h>

#include <utility>

// "No handle" for most kinds of handle: null.
template <typename Handle>
struct NullIsEmpty {
    static Handle Empty() noexcept { return Handle{}; }
};

// "No handle" for what CreateFileW returns: INVALID_HANDLE_VALUE, which is not a constant expression.
struct InvalidHandleValueIsEmpty {
    static HANDLE Empty() noexcept { return INVALID_HANDLE_VALUE; }
};

template <typename Handle, auto Close, typename Policy = NullIsEmpty<Handle>>
class UniqueHandle {
public:
    UniqueHandle() = default;
    // Takes ownership; an empty value (as a failed call returns it) makes an empty owner.
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, Policy::Empty())) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.handle_, Policy::Empty()));
        return *this;
    }
    ~UniqueHandle() { reset(); }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Policy::Empty(); }
    // For out-parameters of calls that hand out a handle to free whether they succeed or not: closes what is
    // held and hands out the slot.
    Handle* put()
    {
        reset();
        return &handle_;
    }
    // Closes what is held now and holds the given handle instead.
    void reset(Handle handle = Policy::Empty())
    {
        if (handle_ != Policy::Empty())
            Close(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = Policy::Empty();
};

// A kernel file handle as CreateFileW returns it.
using UniqueFile = UniqueHandle<HANDLE, CloseHandle, InvalidHandleValueIsEmpty>;
// A kernel object's handle: a process, a thread, an event.
using UniqueKernelHandle = UniqueHandle<HANDLE, CloseHandle>;
// An open registry key.
using UniqueKey = UniqueHandle<HKEY, RegCloseKey>;
// A loaded module.
using UniqueModule = UniqueHandle<HMODULE, FreeLibrary>;
