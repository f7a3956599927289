// Finding a payload item among the module's RCDATA resources and handing out its bytes where they are mapped.
#include "platform/win/payload_win.h"

#include "platform/app_error.h"
#include "platform/win/text.h"

WinPayload::WinPayload() : module_(GetModuleHandleW(nullptr)) {}

WinPayload::WinPayload(HMODULE module) : module_(module) {}

// A loaded resource belongs to the module and needs no release, so the span stays valid as long as the module.
std::optional<std::span<const std::byte>> WinPayload::FindPayloadItem(const std::string& name)
{
    const HRSRC info = FindResourceW(module_, Widen(name).c_str(), RT_RCDATA);
    const HGLOBAL loaded = info ? LoadResource(module_, info) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return std::nullopt;
    return std::span<const std::byte>(static_cast<const std::byte*>(data), SizeofResource(module_, info));
}

std::span<const std::byte> WinPayload::OpenPayloadItem(const std::string& name)
{
    if (const auto item = FindPayloadItem(name))
        return *item;
    throw ResourceNotFoundError(name);
}
