// Reading a whole file in a test.
#include "tests/harness/whole_file.h"

#include <windows.h>

#include "platform/win/text.h"
#include "platform/win/unique_handle.h"

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    // Sharing for writing lets the open succeed while another process, such as the shell-open
    // recorder, still holds the file open to append.
    const UniqueFile file(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return std::nullopt;
    std::string content;
    char buffer[65536];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with 0 bytes, so the second test is what ends the
    // loop.
    while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        content.append(buffer, got);
    return content;
}

std::size_t CrLfLineCount(const std::string& text)
{
    std::size_t lines = 0;
    // "a\r\nb\r\nc" counts 2, since "c" has no CR LF after it.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lines;
    return lines;
}
