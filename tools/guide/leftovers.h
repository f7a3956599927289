// What a guide's folder may hold that is not the guide's: the files and folders other programs leave there, and
// those its author names in .guideignore. Portable, so that the end-to-end tests, built for Windows, leave out what
// the tools leave out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The file of the guide's folder in which an author names more files to leave out, one pattern a line, as
// .gitignore does: "#" starts a comment, "*" and "?" match within a name, a pattern with a "/" before its end is
// matched against the path from the guide's top, any other against every name, and a trailing "/" matches folders
// only. It is left out itself.
inline constexpr const char* kIgnoreFile = ".guideignore";

// Why a file or folder (isFolder) of that name is another program's leftover, or empty when it is not: Windows
// Explorer's Thumbs.db, ehthumbs.db and desktop.ini, the Mac's .DS_Store, ._ files, __MACOSX/, .Spotlight-V100/,
// .Trashes/, .fseventsd/ and .TemporaryItems/, a web editor's _notes/, _vti_cnf/ and _vti_pvt/, a version control's
// .git/ and .svn/, Windows' $RECYCLE.BIN/ and System Volume Information/, an Office lock file (~$...), an editor's
// backup (~ at the end).
std::string LeftoverOf(std::string_view name, bool isFolder);

// The author's patterns (kIgnoreFile's text), in the order written.
class IgnorePatterns {
public:
    IgnorePatterns() = default;
    explicit IgnorePatterns(std::string_view text);
    // Whether a pattern names the file or folder at path ("maps/layers.psd", steps joined by '/'), named name.
    bool Match(const std::string& path, const std::string& name, bool isFolder) const;

private:
    std::vector<std::string> patterns_;
};

// Whether a file at path (steps joined by '/') is left out, by its own name or a folder's on its way, as the tools
// leave it out: kIgnoreFile itself, a leftover, or what patterns name.
bool IsLeftOut(const std::string& path, const IgnorePatterns& patterns);
