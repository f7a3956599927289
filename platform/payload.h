// The guide's files carried inside the executable, found by item name.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

class Payload {
public:
    virtual ~Payload() = default;
    // The item's exact bytes, in place (valid while the program runs).
    // Throws AppError "%s リソースが見つかりません" with the name when there is no such item.
    virtual std::span<const std::byte> OpenPayloadItem(const std::string& name) = 0;
    // The same, or nullopt when there is no such item: for an item whose absence the program expects.
    virtual std::optional<std::span<const std::byte>> FindPayloadItem(const std::string& name) = 0;
};
