// Whatever the guide: a whole setup installs exactly the guide's folder but its manifest and the files whose names
// begin with "_", read from the folder itself rather than from the manifest the program follows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/installed_tree.h"
#include "tests/e2e/options.h"

namespace {

TEST_F(EndToEnd, AWholeSetupInstallsTheGuidesFolderButItsManifestAndItsUnderscoreFiles)
{
    std::vector<std::string> expectedFiles;
    std::set<std::string> expectedFolders;
    for (const std::string& path : ListTree(Options.payload).files) {
        const std::size_t slash = path.rfind('\\');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (path == "files.txt" || name.starts_with("_"))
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
