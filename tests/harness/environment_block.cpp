// Builds an environment block from this process's environment and a few changes.
//
// Wine fills "APPDATA" and the other profile variables in from the user's profile whenever a program is started
// from Linux, so an APPDATA set for the wine command never reaches the program. A program started from inside
// Windows with CreateProcessW and a block of its own keeps the block as given.
#include "tests/harness/environment_block.h"

#include <windows.h>

#include <algorithm>

#include "platform/win/text.h"
#include "platform/win/unique_handle.h"

namespace {

using UniqueEnvironmentStrings = UniqueHandle<wchar_t*, FreeEnvironmentStringsW>;

// Entries such as "=C:=C:\work" (the per-drive current folders) start with '=': their name runs to the second '='.
std::string NameOf(const std::string& entry)
{
    return entry.substr(0, entry.find('=', 1));
}

int CompareNames(const std::string& a, const std::string& b)
{
    const std::wstring wideA = Widen(a);
    const std::wstring wideB = Widen(b);
    return CompareStringOrdinal(wideA.c_str(), static_cast<int>(wideA.size()), wideB.c_str(),
                                static_cast<int>(wideB.size()), TRUE);
}

std::vector<std::string> CurrentEntries()
{
    std::vector<std::string> entries;
    const UniqueEnvironmentStrings current(GetEnvironmentStringsW());
    if (!current)
        return entries;
    for (const wchar_t* entry = current.get(); *entry != L'\0'; entry += wcslen(entry) + 1)
        entries.push_back(Narrow(entry));
    return entries;
}

}  // namespace

std::string EnvironmentBlockWith(const std::vector<EnvironmentChange>& changes)
{
    std::vector<std::string> entries = CurrentEntries();
    for (const auto& [name, value] : changes) {
        std::erase_if(entries, [&](const std::string& entry) { return CompareNames(NameOf(entry), name) == CSTR_EQUAL; });
        if (value)
            entries.push_back(name + "=" + *value);
    }
    // Windows keeps its blocks sorted by name; some programs search them as if they always were.
    std::stable_sort(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
        return CompareNames(NameOf(a), NameOf(b)) == CSTR_LESS_THAN;
    });

    std::string block;
    for (const std::string& entry : entries) {
        block += entry;
        block += '\0';
    }
    block += '\0';
    return block;
}
