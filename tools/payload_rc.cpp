// Build-time tool: payload_rc <payload dir> <output .rc>. Checks payload/files.txt against the site, and the installed
// guide's links and file kinds, and writes the payload's resource script; on any problem it names the lines, writes
// nothing and fails the build.
// payload_rc --installed <payload dir> prints the files a setup writes, one guide path ("magic/mag1.gif") a line in
// the order of the writes, by the program's own rule (EntryToInstall) and for any manifest, checked or not: what
// the benchmark's peers install.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "tools/guide_check.h"
#include "tools/manifest_check.h"
#include "tools/whole_file.h"

namespace fs = std::filesystem;

namespace {

int PrintInstalled(const fs::path& payloadDir)
{
    const std::optional<std::string> manifest = ReadWholeFile(payloadDir / "files.txt");
    if (!manifest) {
        std::cerr << "payload_rc: cannot read " << (payloadDir / "files.txt").string() << "\n";
        return 1;
    }
    for (std::string path : InstalledGuidePaths(*manifest)) {
        // A path nested deeper than the manifest allows keeps its inner backslashes in the file name.
        std::replace(path.begin(), path.end(), '\\', '/');
        std::cout << path << "\n";
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string_view(argv[1]) == "--installed")
        return PrintInstalled(argv[2]);
    if (argc != 3) {
        std::cerr << "usage: payload_rc <payload dir> <output .rc> | payload_rc --installed <payload dir>\n";
        return 2;
    }
    const fs::path payloadDir = fs::absolute(argv[1]).lexically_normal();
    const fs::path output = argv[2];
    std::string dir = payloadDir.string();
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    if (dir.find_first_of("\\\"") != std::string::npos) {
        std::cerr << "payload_rc: the payload folder's path must hold no backslash or double quote: " << dir << "\n";
        return 1;
    }

    const std::optional<std::string> manifest = ReadWholeFile(payloadDir / "files.txt");
    if (!manifest) {
        std::cerr << "payload_rc: cannot read " << (payloadDir / "files.txt").string() << "\n";
        return 1;
    }
    const std::string& text = *manifest;

    const auto problems = CheckManifest(text, [&](const std::string& subfolder, const std::string& fileName) {
        return fs::is_regular_file(payloadDir / subfolder / fileName);
    });
    if (!problems.empty()) {
        for (const ManifestProblem& problem : problems)
            std::cerr << DescribeProblem(problem) << "\n";
        std::error_code ignored;
        fs::remove(output, ignored);
        return 1;
    }
    // Only a sound manifest says which files are installed.
    const auto guideProblems = CheckGuide(InstalledGuidePaths(text), [&](const std::string& path) {
        return ReadWholeFile(payloadDir / path);
    });
    if (!guideProblems.empty()) {
        for (const GuideProblem& problem : guideProblems)
            std::cerr << DescribeGuideProblem(problem) << "\n";
        std::error_code ignored;
        fs::remove(output, ignored);
        return 1;
    }

    const std::string script = PayloadResourceScript(text, dir);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << script;
    out.close();
    if (!out) {
        std::cerr << "payload_rc: cannot write " << output.string() << "\n";
        std::error_code ignored;
        fs::remove(output, ignored);
        return 1;
    }
    return 0;
}
