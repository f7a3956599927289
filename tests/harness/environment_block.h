// Environment blocks for CreateProcessW: the way to hand a program an "APPDATA" of the test's choosing.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// One change: the variable's name and its new value, or nullopt to remove it.
using EnvironmentChange = std::pair<std::string, std::optional<std::string>>;

// This process's environment with the changes applied (names compare without regard to case, as Windows does),
// sorted by name, as "NAME=value\0...\0\0" in UTF-8. Widen it on the line that calls CreateProcessW with
// CREATE_UNICODE_ENVIRONMENT (Widen keeps the NULs).
std::string EnvironmentBlockWith(const std::vector<EnvironmentChange>& changes);
