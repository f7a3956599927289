// The installed site on disk against the site in the source tree: which files a full setup writes, and what is
// there.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/harness/whole_file.h"

// The paths relative to the content folder ("attack\att01.jpg") that a full setup writes, read from the site's own
// files.txt in payloadFolder: every line but the list itself and the files whose names begin with "_".
std::vector<std::string> PathsASetupWrites(const std::string& payloadFolder);
// The same with the item each file is written from, in the manifest's order.
struct SetupWrite {
    std::string item;
    std::string path;
};
std::vector<SetupWrite> WritesOfASetup(const std::string& payloadFolder);

// Every file and every folder under folder, as paths relative to it, sorted.
struct TreeListing {
    std::vector<std::string> files;
    std::vector<std::string> folders;
};
TreeListing ListTree(const std::string& folder);

// The relative paths, of those given, whose file under installed differs from its file under source or is missing.
std::vector<std::string> DifferingFiles(const std::vector<std::string>& paths, const std::string& source,
                                        const std::string& installed);
