// What an author does about a link that reaches no installed file: the file it probably meant, or the fix a refusal
// already gave, said so that the message ends with something to do.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/guide/guide_folder.h"

// The installed files, found as Windows finds them: whatever the case.
class InstalledIndex {
public:
    explicit InstalledIndex(const std::vector<std::string>& installed);
    // The installed path Windows finds for path, if any.
    std::optional<std::string> Find(const std::string& path) const;
    // The installed paths whose file name is name, whatever the case, in manifest order.
    std::vector<std::string> Named(const std::string& name) const;
    // The installed paths in folder ("" the top level) whose name's stem is stem, whatever the case.
    std::vector<std::string> WithStem(const std::string& folder, const std::string& stem) const;

private:
    std::vector<std::string> paths_;
    std::map<std::string, std::string> byLowerPath_;
};

// The link, as written from a page in pageFolder, to reach guide path target: "map.gif", "../maps/map.gif",
// "scene%233.jpg" (LinkSpelling).
std::string RelativeLink(const std::string& pageFolder, const std::string& target);

// Said after "leads to no installed file: ", with "{in}" before each guide path (GuideProblem). target is where the
// link leads (nothing when it leaves the guide's tree or names a folder); refused, the folder walk's refusals, whose
// advice a link to one of them follows.
// The installed file a link names when read whole, its "#", "?" or "%" taken as part of the name ("scene#3.jpg"):
// the file the author meant, which the link as written does not reach.
std::optional<std::string> FileNamedByWholeLink(const std::string& pageFolder, const std::string& address,
                                                const InstalledIndex& installed);

// address is the link as a browser reads it (character references decoded): a file whose name holds "#", "?" or
// "%" is found by the link written whole, and the advice is the link that reaches it.
std::string DeadLinkAdvice(const std::string& pageFolder, const std::optional<std::string>& target,
                           const InstalledIndex& installed, const std::vector<Refusal>& refused,
                           const std::string& address = "");
