// The manifest command: it names every file the manifest cannot carry and every fault the build's checks would find,
// and then writes nothing; the "_" files are named on every run, since the program carries them to anyone who has it.
#include "tools/guide/manifest_command.h"

#include <filesystem>
#include <optional>

#include "tools/guide/guide_check.h"
#include "tools/guide/guide_folder.h"
#include "tools/guide/guide_links.h"
#include "tools/guide/manifest_check.h"
#include "tools/guide/manifest_make.h"
#include "tools/guide/program_image.h"
#include "tools/guide/replace_file.h"
#include "tools/guide/whole_file.h"

namespace fs = std::filesystem;

namespace {

// More changes than this, and most of the manifest's lines, are counted rather than listed.
constexpr std::size_t kChangesOnAScreen = 40;

std::string Counted(std::size_t count, const std::string& what)
{
    return std::to_string(count) + " " + what;
}

struct ChangeCounts {
    std::size_t added = 0, dropped = 0, renamed = 0;
    std::string Describe() const
    {
        return Counted(added, "added") + ", " + Counted(dropped, "dropped") + ", " + Counted(renamed, "renamed");
    }
};

}  // namespace

int RunManifestCommand(std::vector<std::string> arguments, std::ostream& out, std::ostream& err,
                       const ImageSizeLimits& limits)
{
    bool checkOnly = false;
    bool listAll = false;
    while (!arguments.empty() && (arguments.front() == "--check" || arguments.front() == "--list")) {
        (arguments.front() == "--check" ? checkOnly : listAll) = true;
        arguments.erase(arguments.begin());
    }
    if (arguments.size() != 1 || arguments.front().empty() || arguments.front().starts_with("-")) {
        err << "usage: manifest [--check] [--list] FOLDER\n";
        return 2;
    }
    std::string shown = arguments.front();
    while (shown.size() > 1 && shown.back() == '/')
        shown.pop_back();
    const fs::path folder = shown;
    const auto at = [&](const std::string& path) { return path.empty() ? shown : shown + "/" + path; };
    const fs::path manifestPath = folder / "files.txt";

    const GuideFolder guide = ReadGuideFolderSeeingLinks(folder);
    const std::string previous = ReadWholeFile(manifestPath).value_or("");
    const std::string text = MakeManifest(guide.files, previous);

    // The changes first, then what stands in the way: a terminal and a pipe show them in the same order, since
    // writing to std::cerr flushes std::cout. When most lines change (a new guide, not a new edition) and they
    // would fill more than a screen, they would bury the faults: only their count is said, after the faults, unless
    // --list asks for each.
    // A start page saved under another name counts as the index.htm it is to be renamed to: not as one dropped.
    std::vector<GuideFile> renamedAsTold = guide.files;
    for (const Refusal& refusal : guide.refusals)
        if (refusal.kind == RefusalKind::StartPageName)
            renamedAsTold.insert(renamedAsTold.begin(), GuideFile{"", refusal.becomes});
    const std::vector<ManifestChange> changes =
        CompareManifests(previous, renamedAsTold.size() == guide.files.size() ? text
                                                                              : MakeManifest(renamedAsTold, previous));
    const std::size_t lines = guide.files.size() + 1;
    const bool summarised = !listAll && changes.size() * 2 > lines && changes.size() > kChangesOnAScreen;
    ChangeCounts counts;
    for (const ManifestChange& change : changes) {
        if (!summarised)
            out << DescribeChange(change) << "\n";
        switch (change.kind) {
        case ManifestChange::Kind::Added: ++counts.added; break;
        case ManifestChange::Kind::Dropped: ++counts.dropped; break;
        case ManifestChange::Kind::FolderRenamed: counts.renamed += change.files; break;
        default: ++counts.renamed; break;
        }
    }

    // Other programs' leftovers, by name unless there are more than a screen's worth.
    if (guide.leftOut.size() > kChangesOnAScreen && !listAll) {
        out << "left out: " << guide.leftOut.size() << " files and folders of other programs or named in "
            << kIgnoreFile << ", never embedded: script/manifest --list " << shown << " names each\n";
    } else {
        for (const LeftOut& leftOut : guide.leftOut)
            out << DescribeLeftOut(at(leftOut.path), leftOut) << "\n";
    }
    for (const std::string& path : EmbeddedOnlyGuidePaths(text))
        err << DescribeEmbeddedOnly(at(path)) << "\n";
    const std::vector<std::string> installed = InstalledGuidePaths(text);
    const auto read = [&](const std::string& path) { return ReadWholeFile(folder / path); };
    // Warned of, not refused: an author may mean a file to be found only by those who know its address.
    const std::vector<std::string> unreached = UnreachedFiles(installed, read);
    for (const std::string& path : unreached)
        err << DescribeUnreached(at(path)) << "\n";
    if (!unreached.empty())
        err << DescribeUnreachedCount(unreached.size()) << "\n";
    // The guide's own check before the refusals are told: a refusal names the links its advice mends with it.
    const GuideCheck check = CheckGuideWhole(installed, read, guide.refusals);
    std::size_t refused = guide.refusals.size();
    for (const Refusal& refusal : guide.refusals) {
        const auto settled = check.settledByRefusal.find(refusal.path);
        err << "refused: "
            << DescribeRefusal(refusal, settled == check.settledByRefusal.end() ? std::vector<LinkSite>() : settled->second,
                               shown)
            << "\n";
    }
    // The image the program would have, the manifest as written among its items.
    const std::uint64_t image = ProgramImageSize(GuideItemSizes(text, [&](const std::string& subfolder,
                                                                          const std::string& name) {
        if (subfolder.empty() && name == "files.txt")
            return std::optional<std::uint64_t>(text.size());
        std::error_code error;
        const std::uintmax_t size = fs::file_size(folder / subfolder / name, error);
        return error ? std::nullopt : std::optional<std::uint64_t>(size);
    }));
    const ImageSizeVerdict verdict = JudgeImageSize(image, shown, limits);
    if (verdict.kind == ImageSizeVerdict::Kind::Refused) {
        err << "refused: " << verdict.message << "\n";
        ++refused;
    } else if (verdict.kind == ImageSizeVerdict::Kind::Warning) {
        err << "warning: " << verdict.message << "\n";
    }
    // The build's own checks, on the manifest as it would be written.
    std::size_t faults = 0;
    for (const ManifestProblem& problem : CheckManifest(text, [&](const std::string& subfolder,
                                                                  const std::string& name) {
             // The manifest is there once written.
             return (subfolder.empty() && name == "files.txt") || fs::is_regular_file(folder / subfolder / name);
         })) {
        err << "fault: " << at(DescribeProblem(problem)) << "\n";
        ++faults;
    }
    for (const GuideProblem& problem : check.faults) {
        err << "fault: " << DescribeGuideProblem(problem, shown) << "\n";
        ++faults;
    }
    for (const GuideProblem& problem : check.warnings)
        err << "warning: " << DescribeGuideProblem(problem, shown) << "\n";
    if (summarised && !changes.empty()) {
        out << "manifest: " << lines << " lines, of which most change: a new guide rather than a new edition ("
            << counts.Describe() << "); script/manifest --list " << shown << " names each\n";
        out.flush();
    }

    if (refused != 0 || faults != 0) {
        err << "manifest: nothing written: " << Counted(refused, "refused") << ", "
            << Counted(faults, faults == 1 ? "fault" : "faults") << "\n";
        return 1;
    }
    const std::string size = Counted(guide.files.size() + 1, "lines") + ", " +
                             Counted(installed.size(), "files installed");
    if (text == previous) {
        out << "manifest: " << at("files.txt") << " agrees with the folder: " << size << "\n";
        return 0;
    }
    if (counts.added + counts.dropped + counts.renamed == 0)
        out << "the same files, in another order or line form\n";
    if (checkOnly) {
        out << "manifest: " << at("files.txt") << " is not what the folder needs (" << counts.Describe()
            << "); script/manifest " << shown << " writes it\n";
        return 1;
    }
    if (const std::string failure = ReplaceFileWhole(manifestPath, text); !failure.empty()) {
        err << "manifest: " << at("files.txt") << " not replaced: " << failure << "; the manifest on disk is as it "
            << "was\n";
        return 2;
    }
    out << "manifest: wrote " << at("files.txt") << ": " << size << " (" << counts.Describe() << ")\n";
    if (const std::size_t behind = FilesLeftBehind(previous, text); behind != 0)
        out << "manifest: users who installed the earlier edition keep " << behind
            << (behind == 1 ? " file of it that this edition no longer lists" : " files of it that this edition no "
                                                                                  "longer lists")
            << " (dropped, or under an old name) beside this one: a setup deletes nothing\n";
    return 0;
}
