// The checksum table's text as the build writes it and the program reads it, and the checksum itself.
#include "platform/payload_checksums.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/guide/guide_checksums.h"

namespace {

std::span<const std::byte> Bytes(std::string_view text)
{
    return std::as_bytes(std::span(text.data(), text.size()));
}

TEST(PayloadChecksum, IsTheCrc32OfZipAndPng)
{
    // The check values of CRC-32/ISO-HDLC, the one zip, PNG and installers use.
    EXPECT_EQ(PayloadChecksum(Bytes("123456789")), 0xCBF43926u);
    EXPECT_EQ(PayloadChecksum(Bytes("")), 0u);
    EXPECT_EQ(PayloadChecksum(Bytes(std::string(1, '\0'))), 0xD202EF8Du);
}

TEST(PayloadChecksum, InPiecesAsWhole)
{
    const std::string text(3 * 1024 * 1024 + 7, 'g');
    std::uint32_t pieces = 0;
    for (std::size_t at = 0; at < text.size(); at += 1024 * 1024)
        pieces = PayloadChecksum(pieces, Bytes(std::string_view(text).substr(at, 1024 * 1024)));
    EXPECT_EQ(pieces, PayloadChecksum(Bytes(text)));
}

TEST(ChecksumTable, WrittenAndReadBack)
{
    const std::string text = ChecksumTableText({{"FILES", 0xCBF43926u}, {"INDEX", 0}, {"MAGIC_MAG16", 0xFFFFFFFFu}});
    EXPECT_EQ(text, "FILES CBF43926\r\nINDEX 00000000\r\nMAGIC_MAG16 FFFFFFFF\r\n");
    const auto read = ReadChecksumTable(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (std::map<std::string, std::uint32_t>{{"FILES", 0xCBF43926u}, {"INDEX", 0}, {"MAGIC_MAG16", 0xFFFFFFFFu}}));
    EXPECT_EQ(ReadChecksumTable(""), (std::map<std::string, std::uint32_t>{}));
}

TEST(ChecksumTable, WhatIsNoTableIsRefused)
{
    for (const char* text : {
             "FILES CBF43926",                          // no line end
             "FILES CBF43926\n",                        // a lone LF
             "FILES cbf43926\r\n",                      // lower-case digits
             "FILES CBF4392\r\n",                       // seven digits
             "FILES CBF439260\r\n",                     // nine
             "FILES  CBF43926\r\n",                     // two spaces
             " CBF43926\r\n",                           // no name
             "FILES\r\n",                               // no checksum
             "FILES CBF4392G\r\n",                      // not hexadecimal
             "INDEX 00000000\r\nINDEX 00000001\r\n",    // a name twice
             "FILES CBF43926\r\nINDEX 0000\x80""000\r\n",  // a damaged byte
         })
        EXPECT_EQ(ReadChecksumTable(text), std::nullopt) << text;
}

TEST(ChecksumTable, TheResourceScriptsStatementHoldsTheSameText)
{
    EXPECT_EQ(ChecksumTableStatement({{"FILES", 0x1A2B3C4Du}, {"STORY10_STORY02", 7}}),
              "FILES.CRC32 RCDATA\n{\n  \"FILES 1A2B3C4D\\r\\n\",\n  \"STORY10_STORY02 00000007\\r\\n\"\n}\n");
}

}  // namespace
