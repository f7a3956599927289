// The names of a guide's files and folders: what the manifest (a quoted path with "\" between folder and file), the
// resource compiler and Windows take, and an ASCII name to offer an author for one they do not.
#include "tools/guide/file_name.h"

#include <algorithm>
#include <array>

#include "tools/guide/ascii_text.h"
#include "tools/guide/utf8.h"

namespace {

// Stands in the spelled name for a character that cannot be kept; never a character of a name that can.
constexpr char kDropped = '\x01';

bool IsForbiddenAscii(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || std::string_view("\"\\/<>:|?*").find(c) != std::string_view::npos;
}

// U+00C0 to U+00FF in ASCII letters; "" for the two signs among them (multiplication and division).
constexpr std::array<const char*, 64> kLatin1Letters{
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "Th", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y"};

// One character as the offered name spells it: itself, ASCII letters for it, or kDropped.
std::string Spelled(char32_t c)
{
    // "#" and "%" are carried in a name, but a link must escape them (scene%233.jpg): an offered name is spared that.
    if (c < 0x80)
        return IsForbiddenAscii(static_cast<char>(c)) || c == '#' || c == '%' ? std::string(1, kDropped)
                                                                              : std::string(1, static_cast<char>(c));
    if (c == 0xA0 || c == 0x3000)  // the no-break and the ideographic space
        return " ";
    if (c >= 0xC0 && c <= 0xFF && *kLatin1Letters[c - 0xC0] != '\0')
        return kLatin1Letters[c - 0xC0];
    if (c >= 0xFF01 && c <= 0xFF5E)  // full-width forms of ASCII, as a Japanese input method types them
        return Spelled(c - 0xFF01 + 0x21);
    return std::string(1, kDropped);
}

// The name spelled character by character; a byte that starts no UTF-8 character is dropped on its own.
std::string SpelledName(std::string_view name)
{
    std::string spelled;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = Utf8SequenceAt(name, at);
        if (length == 0) {
            spelled += kDropped;
            ++at;
            continue;
        }
        spelled += Spelled(Utf8CharacterAt(name, at, length));
        at += length;
    }
    return spelled;
}

bool IsJoiner(char c)
{
    return c == kDropped || c == ' ' || c == '_' || c == '-';
}

// Each run of joiners holding a dropped character becomes one "_", none at either end; a trailing dot or space goes.
std::string StemFrom(const std::string& spelled)
{
    std::string stem;
    for (std::size_t at = 0; at < spelled.size();) {
        if (!IsJoiner(spelled[at])) {
            stem += spelled[at++];
            continue;
        }
        const std::size_t end = std::find_if_not(spelled.begin() + at, spelled.end(), IsJoiner) - spelled.begin();
        const std::string run = spelled.substr(at, end - at);
        if (run.find(kDropped) == std::string::npos)
            stem += run;
        else if (at != 0 && end != spelled.size())
            stem += '_';
        at = end;
    }
    while (!stem.empty() && (stem.back() == '.' || stem.back() == ' '))
        stem.pop_back();
    return stem;
}

std::string KindWord(const std::string& extension, bool isFolder)
{
    if (isFolder)
        return "folder";
    const std::string lower = LowerAscii(extension);
    if (lower == "htm" || lower == "html")
        return "page";
    if (lower == "jpg" || lower == "jpeg" || lower == "gif")
        return "picture";
    return "file";
}

struct OfferedName {
    std::string lead;  // the name's leading "_"
    std::string stem;
    std::string extension;  // without its dot; empty for none

    // Built by appending: operator+ on a temporary trips GCC 12's -Wrestrict at -O2 here.
    std::string Joined(std::string_view suffix = "") const
    {
        std::string name = lead;
        name.append(stem).append(suffix);
        if (!extension.empty())
            name.append(".").append(extension);
        return name;
    }
};

OfferedName Offer(std::string_view name, bool isFolder)
{
    std::string spelled = SpelledName(name);
    OfferedName offered;
    const std::size_t leadEnd = std::min(spelled.find_first_not_of('_'), spelled.size());
    offered.lead = spelled.substr(0, leadEnd);
    spelled.erase(0, leadEnd);
    const std::size_t dot = isFolder ? std::string::npos : spelled.rfind('.');
    if (dot != std::string::npos && dot != 0) {
        std::string extension = spelled.substr(dot + 1);
        extension.erase(std::remove_if(extension.begin(), extension.end(), IsJoiner), extension.end());
        offered.extension = std::move(extension);
        spelled.erase(dot);
    }
    offered.stem = StemFrom(spelled);
    const bool hasLetter = std::any_of(offered.stem.begin(), offered.stem.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
    if (!hasLetter)
        offered.stem = KindWord(offered.extension, isFolder) + offered.stem;
    if (IsDeviceName(offered.stem))  // "_" where Windows ends the device's name: before the stem's first dot
        offered.stem.insert(offered.stem.begin() + std::min(offered.stem.find('.'), offered.stem.size()), '_');
    return offered;
}

}  // namespace

bool IsDeviceName(std::string_view name)
{
    static constexpr std::array<std::string_view, 4> kDevices{"con", "prn", "aux", "nul"};
    const std::string stem = LowerAscii(name.substr(0, name.find('.')));
    if (std::find(kDevices.begin(), kDevices.end(), stem) != kDevices.end())
        return true;
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '1' &&
           stem[3] <= '9';
}

std::string NameProblem(std::string_view name)
{
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E)
            return "the name holds characters outside printable ASCII, which the manifest cannot carry";
    }
    for (const char c : name) {
        if (c == '"')
            return "the name holds a double quote, which would end the manifest's quoted path";
        if (c == '\\')
            return "the name holds a backslash, which the manifest reads as a folder separator";
        if (std::string_view("<>:|?*").find(c) != std::string_view::npos)
            return std::string("the name holds \"") + c + "\", which Windows does not allow in a file name";
    }
    if (!name.empty() && (name.back() == '.' || name.back() == ' '))
        return "the name ends in a dot or a space, which Windows drops";
    if (IsDeviceName(name))
        return "the name is a device's name on Windows";
    return {};
}

std::string AsciiNameFor(std::string_view name, bool isFolder)
{
    return Offer(name, isFolder).Joined();
}

std::string UnusedAsciiName(std::string_view name, bool isFolder, std::set<std::string>& taken)
{
    const OfferedName offered = Offer(name, isFolder);
    std::string candidate = offered.Joined();
    for (int number = 2; taken.count(LowerAscii(candidate)) != 0; ++number)
        candidate = offered.Joined(std::string("-").append(std::to_string(number)));
    taken.insert(LowerAscii(candidate));
    return candidate;
}
