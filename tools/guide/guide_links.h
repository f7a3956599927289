// The guide's pages and style sheets as a web of links: which files a user can reach from the start page, and which
// spelling of a name the pages link (for the folder walk's advice on names that differ only in case).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/guide/guide_check.h"
#include "tools/guide/guide_folder.h"

// The installed files no link reaches, following the links of pages and style sheets from index.htm as a browser on
// Windows does (whatever the case), in the order given. Nothing when index.htm is not installed: the folder walk
// refuses that guide already.
std::vector<std::string> UnreachedFiles(const std::vector<std::string>& installed, const GuideFileReader& read);

// "warning: payload/old.jpg: installed, but no page reaches it from index.htm", shownPath as each tool names files;
// and the line after them, with their count and what to do.
std::string DescribeUnreached(const std::string& shownPath);
std::string DescribeUnreachedCount(std::size_t count);

// Every link of the files' pages and style sheets (but "_" ones, which are not installed), by the exact path it
// reaches.
LinkedPaths LinksOfFiles(const std::vector<GuideFile>& files, const GuideFileReader& read);

// ReadGuideFolder told which spelling the pages link: the folder read once to find its pages, then again.
GuideFolder ReadGuideFolderSeeingLinks(const std::filesystem::path& folder);
