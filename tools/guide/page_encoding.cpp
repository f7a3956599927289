// A page's bytes against its declared Shift_JIS. Code page 932 is read with the C library's iconv "CP932", which
// holds Microsoft's table: the same characters Windows and its browsers read from those bytes. Its single bytes 0x80,
// 0xA0 and 0xFD to 0xFF, which Windows maps to stand-ins rather than characters, are faults here too.
#include "tools/guide/page_encoding.h"

#include <iconv.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "tools/guide/shown_text.h"
#include "tools/guide/utf8.h"

namespace {

int LineOf(std::string_view text, std::size_t offset)
{
    int line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        line += text[i] == '\n';
    return line;
}

std::string Hex(unsigned char c)
{
    char text[5];
    std::snprintf(text, sizeof text, "0x%02X", c);
    return text;
}

// "byte 0x80 is" or "bytes 0x85 0x40 are", as the fault reads, with the text before them on their line when there is
// some: "bytes 0x85 0x40 after "地図" are".
std::string BytesAt(std::string_view text, std::size_t at)
{
    const std::string before = ShownBefore(text, at, false);
    const std::string after = before.empty() ? "" : " after \"" + before + "\"";
    const auto first = static_cast<unsigned char>(text[at]);
    if (!IsShiftJisLeadByte(first) || at + 1 >= text.size())
        return "byte " + Hex(first) + after + " is";
    return "bytes " + Hex(first) + " " + Hex(static_cast<unsigned char>(text[at + 1])) + after + " are";
}

// A conversion by iconv; not usable when the C library has no such converter.
class Converter {
public:
    Converter(const char* to, const char* from) : converter_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (Usable())
            iconv_close(converter_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Usable() const { return converter_ != reinterpret_cast<iconv_t>(-1); }

    // The offset iconv stops at, in front of the first sequence it cannot read, whole or cut off at the end.
    std::size_t FirstFault(std::string_view text) const
    {
        std::string out(4 * text.size() + 4, '\0');  // room for any of the conversions used here
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        char* to = out.data();
        std::size_t outLeft = out.size();
        if (iconv(converter_, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1))
            return std::string_view::npos;
        return static_cast<std::size_t>(in - text.data());
    }

private:
    iconv_t converter_;
};

// Code page 932 read as Windows reads it.
struct Cp932Reader : Converter {
    Cp932Reader() : Converter("UTF-16LE", "CP932") {}
};

// Code page 932 written: a character it has converts, one it lacks stops the conversion.
struct Cp932Writer : Converter {
    Cp932Writer() : Converter("CP932", "UTF-8") {}
};

const char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

}  // namespace

bool IsShiftJisLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

std::size_t FirstUtf8NonAsciiByte(std::string_view text)
{
    std::size_t first = std::string_view::npos;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceAt(text, at);
        if (length == 0)
            return std::string_view::npos;
        if (length > 1 && first == std::string_view::npos)
            first = at;
        at += length;
    }
    return first;
}

std::size_t FirstUtf8CharacterCp932Has(std::string_view text)
{
    if (FirstUtf8NonAsciiByte(text) == std::string_view::npos)
        return std::string_view::npos;
    const Cp932Writer writer;
    if (!writer.Usable())
        throw std::runtime_error("this machine's iconv has no CP932 (code page 932)");
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceAt(text, at);
        if (length > 1 && writer.FirstFault(text.substr(at, length)) == std::string_view::npos)
            return at;
        at += length;
    }
    return std::string_view::npos;
}

std::size_t FirstNonShiftJisByte(std::string_view text)
{
    const Cp932Reader reader;
    if (!reader.Usable())
        throw std::runtime_error("this machine's iconv has no CP932 (code page 932)");
    return reader.FirstFault(text);
}

bool ReadsAsUtf8(std::string_view page)
{
    return page.starts_with(kUtf8ByteOrderMark) || FirstUtf8CharacterCp932Has(page) != std::string_view::npos;
}

std::optional<EncodingFault> ShiftJisFault(std::string_view page, bool styleSheet)
{
    return ShiftJisFault(page, styleSheet ? std::string_view("style sheet") : std::string_view());
}

std::optional<EncodingFault> ShiftJisFault(std::string_view page, std::string_view textKind)
{
    const bool styleSheet = !textKind.empty();
    const std::string kind(textKind);
    const std::string readsAsUtf8 =
        styleSheet ? "the " + kind + " reads as UTF-8, not as the Shift-JIS of the pages that load it: save it in "
                     "Shift-JIS (code page 932)"
                   : "the page reads as UTF-8, not as the Shift_JIS it declares: save it in Shift-JIS (code page 932)";
    if (page.starts_with(kUtf8ByteOrderMark))
        return EncodingFault{1, readsAsUtf8};
    const Cp932Reader reader;
    if (!reader.Usable() || !Cp932Writer().Usable())
        return EncodingFault{1, "cannot be checked: this machine's iconv has no CP932 (code page 932)"};
    if (const std::size_t at = FirstUtf8CharacterCp932Has(page); at != std::string_view::npos)
        return EncodingFault{LineOf(page, at), readsAsUtf8};
    if (const std::size_t at = reader.FirstFault(page); at != std::string_view::npos) {
        return EncodingFault{LineOf(page, at),
                             BytesAt(page, at) + " not Shift-JIS (code page 932), which " +
                                 (styleSheet ? "the pages that load the " + kind + " read it as"
                                             : std::string("the page declares")) +
                                 ": save it in Shift-JIS"};
    }
    return std::nullopt;
}
