// The build's check: the manifest must say exactly what the folder holds, since a file it leaves out is left out of
// the program without a word, and a page that links to it then links to nothing.
#include "tools/guide/payload_check.h"

#include <fstream>
#include <optional>
#include <set>

#include "installer/manifest.h"
#include "tools/guide/guide_check.h"
#include "tools/guide/manifest_check.h"
#include "tools/guide/whole_file.h"

namespace fs = std::filesystem;

namespace {

// Fails the build: every line named, and no resource script left from an earlier build.
int Refuse(const std::vector<std::string>& faults, const fs::path& output, std::ostream& err)
{
    for (const std::string& fault : faults)
        err << fault << "\n";
    std::error_code ignored;
    fs::remove(output, ignored);
    return 1;
}

}  // namespace

std::vector<std::string> UnlistedFiles(const std::vector<GuideFile>& files, std::string_view manifestText)
{
    std::set<std::string> listed;
    for (const std::string& line : SplitManifestLines(manifestText)) {
        const ManifestEntry entry = ParseManifestLine(line);
        listed.insert(entry.Subfolder.empty() ? entry.FileName : entry.Subfolder + "\\" + entry.FileName);
    }
    std::vector<std::string> faults;
    for (const GuideFile& file : files) {
        if (listed.count(file.ManifestPath()) == 0)
            faults.push_back(file.GuidePath() + ": not in files.txt, so the program would not carry it: run "
                                                "script/manifest");
    }
    return faults;
}

int CheckPayloadAndWriteScript(const fs::path& payloadDir, const fs::path& output, std::ostream& err)
{
    std::string dir = payloadDir.string();
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    if (dir.find_first_of("\\\"") != std::string::npos)
        return Refuse({"payload_rc: the payload folder's path must hold no backslash or double quote: " + dir}, output,
                      err);
    const std::optional<std::string> manifest = ReadWholeFile(payloadDir / "files.txt");
    if (!manifest)
        return Refuse({"payload_rc: cannot read " + (payloadDir / "files.txt").string() + ": run script/manifest"},
                      output, err);
    const std::string& text = *manifest;

    std::vector<std::string> faults;
    for (const ManifestProblem& problem :
         CheckManifest(text, [&](const std::string& subfolder, const std::string& fileName) {
             return fs::is_regular_file(payloadDir / subfolder / fileName);
         }))
        faults.push_back(DescribeProblem(problem));
    const GuideFolder folder = ReadGuideFolder(payloadDir);
    for (const Refusal& refusal : folder.refusals)
        faults.push_back(refusal.path + ": " + refusal.reason);
    for (std::string& fault : UnlistedFiles(folder.files, text))
        faults.push_back(std::move(fault));
    if (!faults.empty())
        return Refuse(faults, output, err);

    // Only a sound manifest says which files are installed.
    for (const std::string& path : EmbeddedOnlyGuidePaths(text))
        err << DescribeEmbeddedOnly(path) << "\n";
    for (const GuideProblem& problem : CheckGuide(InstalledGuidePaths(text), [&](const std::string& path) {
             return ReadWholeFile(payloadDir / path);
         }))
        faults.push_back(DescribeGuideProblem(problem));
    if (!faults.empty())
        return Refuse(faults, output, err);

    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << PayloadResourceScript(text, dir);
    out.close();
    if (!out)
        return Refuse({"payload_rc: cannot write " + output.string()}, output, err);
    return 0;
}
