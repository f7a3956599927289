// The error the program raises for what it does not expect; its text is exactly what the user is shown.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

class AppError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The program's error texts are fixed patterns with one "%s"; this fills it in.
std::string FormatText(std::string_view pattern, std::string_view arg);
