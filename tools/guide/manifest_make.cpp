// Writing the manifest from a guide folder's files: the program's parser reads the previous one, the build's rule
// judges the names it keeps.
#include "tools/guide/manifest_make.h"

#include <algorithm>
#include <map>
#include <set>

#include "installer/manifest.h"
#include "tools/guide/ascii_text.h"
#include "tools/guide/guide_path.h"
#include "tools/guide/manifest_check.h"

namespace {

// Makes a manifest from a guide's files and tells how two manifests differ. ListedFiles turns
// manifest text into pairs of item and path, and the three functions that take manifest text start
// from it. MakeManifest settles the names to keep before it gives out any new one, so a new file
// cannot take a name that an old file still holds. CompareManifests matches lines by path and then
// by item, and passes its changes to WithFoldersRenamed, which folds those of a renamed folder
// into one. No state outlives a call, and the disk is not touched.
struct Listed {
    std::string item;
    std::string path;
};

// The lines of a manifest other than its own FILES line, as the program reads them.
std::vector<Listed> ListedFiles(std::string_view manifest)
{
    std::vector<Listed> listed;
    for (const std::string& line : SplitManifestLines(manifest)) {
        if (line.empty())
            continue;
        const ManifestEntry entry = ParseManifestLine(line);
        // MakeManifest writes this line itself, and in a comparison the manifest should not count
        // as one of the guide's files.
        if (entry.ItemName == kManifestItem)
            continue;
        listed.push_back({entry.ItemName, entry.Subfolder.empty() ? entry.FileName
                                                                  : entry.Subfolder + "\\" + entry.FileName});
    }
    return listed;
}

std::string SubfolderOf(const std::string& manifestPath)
{
    const auto slash = manifestPath.find('\\');
    return slash == std::string::npos ? std::string() : manifestPath.substr(0, slash);
}

std::string NameOfPath(const std::string& manifestPath)
{
    // Without a backslash find() gives npos, and npos + 1 wraps to 0, so a top-level path comes
    // back whole.
    return manifestPath.substr(manifestPath.find('\\') + 1);
}

// A subfolder that is gone whole, and a new one that holds files of the same names (at least half of its own), is
// one folder renamed: its files' added and dropped lines become one line.
std::vector<ManifestChange> WithFoldersRenamed(std::vector<ManifestChange> changes, const std::vector<Listed>& old,
                                               const std::vector<Listed>& now)
{
    std::set<std::string> oldFolders, nowFolders;
    for (const Listed& line : old)
        oldFolders.insert(LowerAscii(SubfolderOf(line.path)));
    for (const Listed& line : now)
        nowFolders.insert(LowerAscii(SubfolderOf(line.path)));
    std::map<std::string, std::set<std::string>> droppedNames;  // gone folder -> names of its dropped files
    std::map<std::string, std::string> goneSpelling;
    for (const ManifestChange& change : changes) {
        const std::string folder = SubfolderOf(change.path);
        // Folders are compared in lower case, so News becoming news is no folder gone. Files that
        // CompareManifests already paired as renamed are not Dropped and have no part in the
        // count.
        if (change.kind == ManifestChange::Kind::Dropped && !folder.empty() && nowFolders.count(LowerAscii(folder)) == 0) {
            droppedNames[LowerAscii(folder)].insert(LowerAscii(NameOfPath(change.path)));
            // The keys are in lower case; this holds the first spelling met, for the report.
            goneSpelling.emplace(LowerAscii(folder), folder);
        }
    }
    std::map<std::string, std::vector<std::string>> addedNames;  // new folder -> names of its added files
    std::map<std::string, std::string> newSpelling;
    for (const ManifestChange& change : changes) {
        const std::string folder = SubfolderOf(change.path);
        if (change.kind == ManifestChange::Kind::Added && !folder.empty() && oldFolders.count(LowerAscii(folder)) == 0) {
            addedNames[LowerAscii(folder)].push_back(LowerAscii(NameOfPath(change.path)));
            newSpelling.emplace(LowerAscii(folder), folder);
        }
    }
    std::map<std::string, std::string> renamedTo;  // gone folder -> new folder
    // Goes through the new folders in the map's order, and each takes the first gone folder that
    // shares enough names, not the one that shares most. A gone folder is given to one new folder
    // at most.
    for (const auto& [folder, names] : addedNames) {
        for (const auto& [gone, goneNames] : droppedNames) {
            std::size_t shared = 0;
            for (const std::string& name : names)
                shared += goneNames.count(name);
            bool taken = false;
            for (const auto& pair : renamedTo)
                taken = taken || pair.first == gone;
            // The share is measured against the new folder's added files, not the gone folder's:
            // of 3 added files, 2 shared are enough (4 >= 3) and 1 is not (2 < 3).
            if (!taken && shared * 2 >= names.size() && shared > 0) {
                renamedTo[gone] = folder;
                break;
            }
        }
    }
    if (renamedTo.empty())
        return changes;
    std::vector<ManifestChange> kept;
    std::map<std::string, std::size_t> moved;  // gone folder -> files moved
    for (const ManifestChange& change : changes) {
        const std::string folder = LowerAscii(SubfolderOf(change.path));
        const std::string name = LowerAscii(NameOfPath(change.path));
        if (change.kind == ManifestChange::Kind::Dropped && renamedTo.count(folder) != 0) {
            const auto& names = addedNames[renamedTo[folder]];
            // Only a file that turned up in the new folder loses its dropped line; one left out of
            // it is still reported as dropped.
            if (std::find(names.begin(), names.end(), name) != names.end())
                continue;
        }
        if (change.kind == ManifestChange::Kind::Added) {
            bool movedHere = false;
            // Likewise an added file is folded in only when the gone folder had its name; a file
            // new to the renamed folder stays in the list as added.
            for (const auto& [gone, to] : renamedTo)
                if (to == folder && droppedNames[gone].count(name) != 0) {
                    ++moved[gone];
                    movedHere = true;
                }
            if (movedHere)
                continue;
        }
        kept.push_back(change);
    }
    for (const auto& [gone, to] : renamedTo) {
        ManifestChange renamed{ManifestChange::Kind::FolderRenamed, "", newSpelling[to], goneSpelling[gone]};
        renamed.files = moved[gone];
        // Each goes to the front, so folder renames stand before all other changes, in the reverse
        // of the map's order.
        kept.insert(kept.begin(), renamed);
    }
    return kept;
}

std::string Line(const std::string& item, const std::string& path)
{
    // CheckManifest accepts exactly this form and line ending, so the two must change together.
    return item + " RCDATA \"" + path + "\"\r\n";
}

}  // namespace

std::string ItemNameFor(const GuideFile& file)
{
    const std::string words = file.subfolder.empty() ? StemOf(file.name) : file.subfolder + "_" + StemOf(file.name);
    std::string name;
    // Works byte by byte: a character that takes three bytes in UTF-8 becomes three underscores.
    // The file index.htm in news gives NEWS_INDEX.
    for (const char c : words) {
        if (c >= 'a' && c <= 'z')
            name += static_cast<char>(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            name += c;
        else
            name += '_';
    }
    // Prefixed by building a new string: insert(0, ...) trips GCC 12's -Wrestrict at -O2.
    if (name.empty() || (name.front() >= '0' && name.front() <= '9'))
        return "_" + name;
    return name;
}

std::string MakeManifest(const std::vector<GuideFile>& files, std::string_view previous)
{
    // Names the previous manifest gives, by path: the first sound one for each path, each name once.
    std::set<std::string> taken{kManifestItem};
    std::map<std::string, std::string> keptByPath;
    std::set<std::string> present;
    for (const GuideFile& file : files)
        present.insert(file.ManifestPath());
    for (const Listed& line : ListedFiles(previous)) {
        // A path no longer present frees its name for others. A line that fails a test is passed
        // over without claiming its path, so a later line for the same file can still supply the
        // name. Paths must match to the letter, case included.
        if (present.count(line.path) == 0 || keptByPath.count(line.path) != 0 || taken.count(line.item) != 0 ||
            !ItemNameProblem(line.item).empty())
            continue;
        keptByPath.emplace(line.path, line.item);
        taken.insert(line.item);
    }

    // New files: each takes its own name when free; the others then count up from "_2" past every name given,
    // so that a file's name does not depend on a file that comes later.
    std::vector<std::string> names(files.size());
    std::vector<std::size_t> waiting;
    // The first pass gives out every kept and every free name before any suffix is tried. With
    // a-b.htm, a_b.htm and a_b_2.htm all new, the first takes A_B, the second waits and the third
    // takes A_B_2.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (const auto kept = keptByPath.find(files[i].ManifestPath()); kept != keptByPath.end()) {
            names[i] = kept->second;
            continue;
        }
        std::string own = ItemNameFor(files[i]);
        // insert() copies the name and tells whether it was free, so own is still whole when it is
        // moved.
        if (taken.insert(own).second)
            names[i] = std::move(own);
        else
            waiting.push_back(i);
    }
    for (const std::size_t i : waiting) {
        const std::string base = ItemNameFor(files[i]);
        // Ends because taken is finite. In the example above A_B_2 is in use by now, so the
        // waiting a_b.htm becomes A_B_3.
        for (int suffix = 2; names[i].empty(); ++suffix) {
            std::string candidate = base + "_" + std::to_string(suffix);
            if (taken.insert(candidate).second)
                names[i] = std::move(candidate);
        }
    }

    std::string text = Line(kManifestItem, "files.txt");
    // names runs parallel to files, so the lines keep the order the caller gave.
    for (std::size_t i = 0; i < files.size(); ++i)
        text += Line(names[i], files[i].ManifestPath());
    return text;
}

std::vector<ManifestChange> CompareManifests(std::string_view before, std::string_view after)
{
    const std::vector<Listed> old = ListedFiles(before);
    const std::vector<Listed> now = ListedFiles(after);
    std::map<std::string, std::string> oldItemByPath;
    std::map<std::string, std::string> oldPathByItem;
    for (const Listed& line : old) {
        // For a path or item listed twice, emplace keeps the first line's pairing.
        oldItemByPath.emplace(line.path, line.item);
        oldPathByItem.emplace(line.item, line.path);
    }
    std::set<std::string> nowPaths;
    for (const Listed& line : now)
        nowPaths.insert(line.path);

    std::vector<ManifestChange> changes;
    std::set<std::string> movedFrom;
    for (const Listed& line : now) {
        // The path is looked up first: a file still in its place is at most an item renamed,
        // whatever other line now has its old item.
        if (const auto was = oldItemByPath.find(line.path); was != oldItemByPath.end()) {
            if (was->second != line.item)
                changes.push_back({ManifestChange::Kind::ItemRenamed, line.item, line.path, was->second});
            continue;
        }
        const auto from = oldPathByItem.find(line.item);
        // The same item on a new path is a rename only when the old path is gone. When index.html
        // becomes index.htm, MakeManifest frees INDEX and gives it to the new file, which is
        // reported here. If the old path is still listed under another item, this file counts as
        // added.
        if (from != oldPathByItem.end() && nowPaths.count(from->second) == 0) {
            changes.push_back({ManifestChange::Kind::FileRenamed, line.item, line.path, from->second});
            movedFrom.insert(from->second);
        } else {
            changes.push_back({ManifestChange::Kind::Added, line.item, line.path, {}});
        }
    }
    std::set<std::string> dropped;
    for (const Listed& line : old) {
        // movedFrom keeps a renamed file from being reported again as dropped, and the insert,
        // tried last, reports a path listed twice only once.
        if (nowPaths.count(line.path) == 0 && movedFrom.count(line.path) == 0 && dropped.insert(line.path).second)
            changes.push_back({ManifestChange::Kind::Dropped, line.item, line.path, {}});
    }
    return WithFoldersRenamed(std::move(changes), old, now);
}

std::size_t FilesLeftBehind(std::string_view before, std::string_view after)
{
    std::set<std::string> now;
    for (const Listed& line : ListedFiles(after))
        now.insert(LowerAscii(line.path));
    std::set<std::string> behind;
    // The underscore is looked for in the file's name, not the folder's: news\_notes.txt is not
    // counted, _old\a.htm is. The set counts paths that differ only in case once.
    for (const Listed& line : ListedFiles(before))
        if (now.count(LowerAscii(line.path)) == 0 && !NameOfPath(line.path).starts_with("_"))
            behind.insert(LowerAscii(line.path));
    return behind.size();
}

std::string DescribeChange(const ManifestChange& change)
{
    switch (change.kind) {
    case ManifestChange::Kind::Added:
        // The first word is padded to nine characters in every kind, so that what follows lines up
        // in the report.
        return "added    " + change.path + " as " + change.item;
    case ManifestChange::Kind::Dropped:
        return "dropped  " + change.path + " (" + change.item + ")";
    case ManifestChange::Kind::FileRenamed:
        return "renamed  " + change.before + " to " + change.path + " (" + change.item + ")";
    case ManifestChange::Kind::ItemRenamed:
        return "renamed  " + change.path + "'s item " + change.before + " to " + change.item;
    case ManifestChange::Kind::FolderRenamed:
        return "renamed  " + change.before + "\\ to " + change.path + "\\ (" + std::to_string(change.files) +
               (change.files == 1 ? " file" : " files") + " of the same names, each with a new item name)";
    }
    return {};
}
