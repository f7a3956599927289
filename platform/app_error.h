// The error the program raises for what it does not expect; its text is exactly what the user is shown.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

class AppError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The program's error texts are fixed patterns with a "%s" for each detail; this fills them in, in order.
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args);

// Every error the program raises, each text written once, for the Windows layer and the fakes alike.
// A file that cannot be created or replaced, with its path.
AppError FileCreationError(std::string_view path);
// A write that did not take every byte (a full disk).
AppError StreamWriteError();
// No payload item of that name.
AppError ResourceNotFoundError(std::string_view name);
// A registry key that cannot be opened or created, with its path.
AppError KeyCreationError(std::string_view path);
// A registry value that cannot be stored, with its name.
AppError SetDataError(std::string_view name);
// A registry value that holds data of a type other than a string, with its name.
AppError InvalidDataTypeError(std::string_view name);
// A control property set outside its allowed values, with the control's class.
AppError PropertyRangeError(std::string_view property);
// A part of the program that is not as the build made it (an item whose bytes fail its checksum, a checksum table that
// is missing or made for another manifest), with the part's name: the program is damaged and must be obtained again.
AppError DamagedProgramError(std::string_view part);
// A window or control that the system refused to create.
AppError WindowCreationError();
// A function of a system library that the program binds at its first call and cannot find (nor, perhaps, the
// library), with both names.
AppError SystemFunctionError(std::string_view library, std::string_view function);
// What the standard error report says of an error that carries no text of its own.
AppError UnknownError();
