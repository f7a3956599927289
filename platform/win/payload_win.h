// The payload as RCDATA resources of a module: by default the running executable itself.
#pragma once

#include <windows.h>

#include "platform/payload.h"

class WinPayload final : public Payload {
public:
    // The program's own module.
    WinPayload();
    // Another module, e.g. an executable loaded as a data file; it must stay loaded while items are in use.
    explicit WinPayload(HMODULE module);

    std::span<const std::byte> OpenPayloadItem(const std::string& name) override;
    std::optional<std::span<const std::byte>> FindPayloadItem(const std::string& name) override;

private:
    HMODULE module_;
};
