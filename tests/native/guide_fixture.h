// Small guide folders that a test makes for itself under the test run's temporary folder, whatever guide payload/
// holds.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// An empty folder of the test's own, made anew.
std::filesystem::path FreshFolder(const std::string& name);

// The file's bytes; empty when it cannot be read.
std::string ReadWhole(const std::filesystem::path& path);
// Writes the file, making its folders.
void WriteWhole(const std::filesystem::path& path, const std::string& data);
// The text's lines, without their line ends: what a tool printed, one message a line.
std::vector<std::string> Lines(const std::string& text);

// The first bytes the build's check knows each picture by, and a page that declares Shift_JIS around body.
extern const std::string kJpegBytes;
extern const std::string kGifBytes;
std::string ShiftJisPage(const std::string& body);

// A guide that holds together, with its manifest as script/manifest writes it: index.htm (linking pics/a.jpg and
// sub/index.htm), _notes.htm, pics/a.jpg, pics/b.gif and sub/index.htm (linking back and to pics/b.gif).
void WriteSoundGuide(const std::filesystem::path& folder);
// Writes folder/files.txt from the folder, keeping the item names of the one there, as script/manifest does.
void WriteManifestOf(const std::filesystem::path& folder);
