// The build's check: the manifest must say exactly what the folder holds, since a file it leaves out is left out of
// the program without a word, and a page that links to it then links to nothing.
#include "tools/guide/payload_check.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <optional>
#include <set>

#include "installer/manifest.h"
#include "platform/payload_checksums.h"
#include "tools/guide/guide_check.h"
#include "tools/guide/guide_checksums.h"
#include "tools/guide/guide_links.h"
#include "tools/guide/manifest_check.h"
#include "tools/guide/program_image.h"
#include "tools/guide/resource_object.h"
#include "tools/guide/whole_file.h"

namespace fs = std::filesystem;

namespace {

// Japanese (Japan), the language of every item, as the resource script's "LANGUAGE 0x11, 0x1" gives it.
constexpr std::uint16_t kJapaneseLanguage = 0x0411;

// Fails the build: every line named, and no resource script or object left from an earlier build.
int Refuse(const std::vector<std::string>& faults, const fs::path& output, std::ostream& err)
{
    for (const std::string& fault : faults)
        err << fault << "\n";
    std::error_code ignored;
    fs::remove(output, ignored);
    return 1;
}

}  // namespace

std::string ShownGuideFolder(const fs::path& payloadDir)
{
    // The checkout's top is the folder that holds script/manifest, where the build is started from.
    for (fs::path top = payloadDir.parent_path(); !top.empty(); top = top.parent_path()) {
        std::error_code error;
        if (fs::is_regular_file(top / "script" / "manifest", error))
            return payloadDir.lexically_relative(top).generic_string();
        if (top == top.root_path())
            break;
    }
    return payloadDir.generic_string();
}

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

namespace {

// The checks of CheckPayloadAndWriteScript; the manifest's text when the guide may be embedded, else nullopt with
// every fault named on err and output removed. dir is the folder's path as the resource script names it.
std::optional<std::string> CheckedManifest(const fs::path& payloadDir, std::string& dir, const fs::path& output,
                                           std::ostream& err, const ImageSizeLimits& limits)
{
    dir = payloadDir.string();
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    if (dir.find_first_of("\\\"") != std::string::npos) {
        Refuse({"payload_rc: the payload folder's path must hold no backslash or double quote: " + dir}, output, err);
        return std::nullopt;
    }
    const std::optional<std::string> manifest = ReadWholeFile(payloadDir / "files.txt");
    if (!manifest) {
        Refuse({"payload_rc: cannot read " + (payloadDir / "files.txt").string() + ": run script/manifest"}, output,
               err);
        return std::nullopt;
    }
    const std::string& text = *manifest;

    // Every fault in one run, as script/manifest names them: the manifest against the folder, what the folder's walk
    // refuses (with the links its advice mends), and the guide's own check of the files a setup would install, told
    // with the refusals so that a link to a refused file says what to write once it is mended.
    const std::string shown = ShownGuideFolder(payloadDir);
    const std::string in = shown + "/";
    std::vector<std::string> faults;
    for (const ManifestProblem& problem :
         CheckManifest(text, [&](const std::string& subfolder, const std::string& fileName) {
             return fs::is_regular_file(payloadDir / subfolder / fileName);
         }))
        faults.push_back(in + DescribeProblem(problem));
    const GuideFolder folder = ReadGuideFolderSeeingLinks(payloadDir);
    for (const LeftOut& leftOut : folder.leftOut)
        err << DescribeLeftOut(in + leftOut.path, leftOut) << "\n";
    std::vector<std::string> installed;
    for (const GuideFile& file : folder.files)
        if (!file.name.starts_with("_"))
            installed.push_back(file.GuidePath());
    const auto read = [&](const std::string& path) { return ReadWholeFile(payloadDir / path); };
    const GuideCheck check = CheckGuideWhole(installed, read, folder.refusals);
    for (const Refusal& refusal : folder.refusals) {
        const auto settled = check.settledByRefusal.find(refusal.path);
        faults.push_back(DescribeRefusal(
            refusal, settled == check.settledByRefusal.end() ? std::vector<LinkSite>() : settled->second, shown));
    }
    for (std::string& fault : UnlistedFiles(folder.files, text))
        faults.push_back(in + fault);
    if (!faults.empty()) {
        for (const GuideProblem& problem : check.faults)
            faults.push_back(DescribeGuideProblem(problem, shown));
        Refuse(faults, output, err);
        return std::nullopt;
    }

    // Only a sound manifest says which files are installed, and which the program carries.
    for (const std::string& path : EmbeddedOnlyGuidePaths(text))
        err << DescribeEmbeddedOnly(in + path) << "\n";
    const std::vector<std::string> unreached = UnreachedFiles(InstalledGuidePaths(text), read);
    for (const std::string& path : unreached)
        err << DescribeUnreached(in + path) << "\n";
    if (!unreached.empty())
        err << DescribeUnreachedCount(unreached.size()) << "\n";
    for (const GuideProblem& problem : check.warnings)
        err << "warning: " << DescribeGuideProblem(problem, shown) << "\n";
    const std::uint64_t image = ProgramImageSize(
        GuideItemSizes(text, [&](const std::string& subfolder, const std::string& fileName) {
            std::error_code error;
            const std::uintmax_t size = fs::file_size(payloadDir / subfolder / fileName, error);
            return error ? std::nullopt : std::optional<std::uint64_t>(size);
        }));
    const ImageSizeVerdict verdict = JudgeImageSize(image, payloadDir.filename().string(), limits);
    if (verdict.kind == ImageSizeVerdict::Kind::Refused)
        faults.push_back(verdict.message);
    else if (verdict.kind == ImageSizeVerdict::Kind::Warning)
        err << "warning: " << verdict.message << "\n";
    for (const GuideProblem& problem : check.faults)
        faults.push_back(DescribeGuideProblem(problem, shown));
    if (!faults.empty()) {
        Refuse(faults, output, err);
        return std::nullopt;
    }
    return manifest;
}

// Writes bytes to output whole; on failure removes what was written and says so.
int WriteOutput(const fs::path& output, const std::string& bytes, std::ostream& err)
{
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out)
        return Refuse({"payload_rc: cannot write " + output.string()}, output, err);
    return 0;
}

}  // namespace

int CheckPayloadAndWriteScript(const fs::path& payloadDir, const fs::path& output, std::ostream& err,
                               const ImageSizeLimits& limits)
{
    std::string dir;
    const std::optional<std::string> manifest = CheckedManifest(payloadDir, dir, output, err, limits);
    if (!manifest)
        return 1;
    std::string script = PayloadResourceScript(*manifest, dir);
    try {
        script += ChecksumTableStatement(GuideFileChecksums(payloadDir, *manifest));
    } catch (const fs::filesystem_error& unread) {
        return Refuse({std::string("payload_rc: ") + unread.what()}, output, err);
    }
    return WriteOutput(output, script, err);
}

int CheckPayloadAndWriteObject(const fs::path& payloadDir, CoffMachine machine, const fs::path& output,
                               std::ostream& err, const ImageSizeLimits& limits)
{
    std::string dir;
    const std::optional<std::string> manifest = CheckedManifest(payloadDir, dir, output, err, limits);
    if (!manifest)
        return 1;
    std::vector<RcdataItem> items;
    ItemChecksumList checksums;
    for (const std::string& line : SplitManifestLines(*manifest)) {
        const ManifestEntry entry = ParseManifestLine(line);
        const fs::path file = payloadDir / entry.Subfolder / entry.FileName;
        std::optional<std::string> bytes = ReadWholeFile(file);
        if (!bytes)
            return Refuse({"payload_rc: cannot read " + file.string()}, output, err);
        checksums.emplace_back(entry.ItemName, PayloadChecksum(std::as_bytes(std::span(*bytes))));
        items.push_back({entry.ItemName, std::move(*bytes)});
    }
    items.push_back({kChecksumItem, GuideChecksumTable(checksums)});
    try {
        return WriteOutput(output, RcdataObject(machine, kJapaneseLanguage, std::move(items)), err);
    } catch (const std::invalid_argument& refused) {
        return Refuse({std::string("payload_rc: ") + refused.what()}, output, err);
    }
}
