// The manifest an author's folder needs: item names kept from the manifest before it, new names made for new
// files, and what changed between the two.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/guide/guide_folder.h"

// The manifest for the files in the order given: FILES RCDATA "files.txt" first, one CR LF line a file. A file that
// the previous manifest lists keeps its item name there (the first line that names its path with a sound, unused
// name); a new file gets ItemNameFor's name, with "_2", "_3"... when that one is taken.
std::string MakeManifest(const std::vector<GuideFile>& files, std::string_view previous);

// A new file's item name: SUBFOLDER_STEM (STEM at the top level; the stem is the name up to its last dot),
// letters upper-cased, every character but A-Z and 0-9 as "_", and "_" in front of a leading digit.
std::string ItemNameFor(const GuideFile& file);

struct ManifestChange {
    enum class Kind {
        Added,        // a file the manifest did not list
        Dropped,      // a listed file that is gone
        FileRenamed,  // the item stays, its file's path changed
        ItemRenamed,  // the file stays, under another item name
        FolderRenamed,  // a folder gone and a new one holding files of the same names: path and before are the
                        // folders, files how many of its files moved
    };
    Kind kind;
    std::string item;
    std::string path;  // as the manifest writes it
    std::string before;  // FileRenamed: the old path; ItemRenamed: the old item name
    std::size_t files = 0;
};

// What after gains, loses and renames against before: files in after's order, then the dropped in before's.
std::vector<ManifestChange> CompareManifests(std::string_view before, std::string_view after);

// How many files the earlier manifest installed that the later one does not list (their paths compared without case,
// as Windows compares them): a setup deletes nothing, so users who installed the earlier edition keep them.
std::size_t FilesLeftBehind(std::string_view before, std::string_view after);

// "added    news\index.htm as NEWS_INDEX", one line of the command's report.
std::string DescribeChange(const ManifestChange& change);
