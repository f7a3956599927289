// Build-time tool: payload_rc <payload dir> <output .rc>. Checks payload/files.txt against the site, and the installed
// guide's links and file kinds, and writes the payload's resource script; on any problem it names the lines, writes
// nothing and fails the build.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "tools/guide_check.h"
#include "tools/manifest_check.h"
#include "tools/whole_file.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: payload_rc <payload dir> <output .rc>\n";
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
