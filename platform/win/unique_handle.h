// One owner per Windows handle: a move-only holder whose close function is part of its type.
#pragma once

#include <utility>

template <typename Handle, auto Close, auto Invalid = Handle{}>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, Handle(Invalid))) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.handle_, Handle(Invalid)));
        return *this;
    }
    ~UniqueHandle() { reset(); }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Handle(Invalid); }
    // For out-parameters: releases what is held and hands out the slot.
    Handle* put()
    {
        reset();
        return &handle_;
    }
    Handle release() { return std::exchange(handle_, Handle(Invalid)); }
    void reset(Handle handle = Handle(Invalid))
    {
        if (handle_ != Handle(Invalid))
            Close(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = Handle(Invalid);
};
