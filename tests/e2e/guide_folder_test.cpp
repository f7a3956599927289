// Whatever the guide: a whole setup installs exactly the guide's folder but its manifest, the files whose names
// begin with "_" and what the guide's tools leave out (other programs' leftovers, what .guideignore names), read from
// the folder itself rather than from the manifest the program follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/installed_tree.h"
#include "tests/e2e/options.h"
#include "tests/harness/whole_file.h"
#include "tools/guide/leftovers.h"

namespace {

TEST_F(EndToEnd, AWholeSetupInstallsTheGuidesFolderButItsManifestAndItsUnderscoreFiles)
{
    std::vector<std::string> expectedFiles;
    std::set<std::string> expectedFolders;
    const IgnorePatterns authorsPatterns(ReadWholeFile(Options.payload + "\\" + kIgnoreFile).value_or(""));
    for (const std::string& path : ListTree(Options.payload).files) {
        const std::size_t slash = path.rfind('\\');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        std::string guidePath = path;
        std::replace(guidePath.begin(), guidePath.end(), '\\', '/');
        if (path == "files.txt" || name.starts_with("_") || IsLeftOut(guidePath, authorsPatterns))
            continue;
        expectedFiles.push_back(path);
        if (slash != std::string::npos)
            expectedFolders.insert(path.substr(0, slash));
    }
    ASSERT_FALSE(expectedFiles.empty()) << "no guide in " << Options.payload;

    Start();
    CompleteSetup(IDNO);
    const TreeListing installed = ListTree(ContentDir());
    EXPECT_EQ(installed.files, expectedFiles);
    EXPECT_EQ(installed.folders, std::vector<std::string>(expectedFolders.begin(), expectedFolders.end()));
    EXPECT_EQ(DifferingFiles(expectedFiles, Options.payload, ContentDir()), std::vector<std::string>{});
    ExitWithButton();
}

}  // namespace
