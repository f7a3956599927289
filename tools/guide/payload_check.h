// The build's check of the guide folder before it embeds it, and the payload's resource object (or script) once it
// holds.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/guide/guide_folder.h"
#include "tools/guide/program_image.h"
#include "tools/guide/resource_object.h"

// Checks payloadDir: its manifest files.txt by the program's own parser, the folder against the manifest (every
// file listed, nothing the manifest cannot carry, no symbolic link), then the guide as a setup installs it and the
// program's image it leads to (refused above limits.refuseAbove, warned of above limits.warnAbove). Names every
// fault on err and removes output; else names the "_" files and writes the resource script to output, the items'
// checksum table written inline at its end (tools/guide/guide_checksums.h).
// Returns the exit code: 0 written, 1 refused or not written.
int CheckPayloadAndWriteScript(const std::filesystem::path& payloadDir, const std::filesystem::path& output,
                               std::ostream& err, const ImageSizeLimits& limits = kImageSizeLimits);
// The same checks, then the resource object for machine (tools/guide/resource_object.h) written to output: what the
// build links into every program that carries the guide, one RCDATA item per manifest line, language 1041, each the
// named file's bytes ("FILES" the manifest itself), and the table of their checksums.
int CheckPayloadAndWriteObject(const std::filesystem::path& payloadDir, CoffMachine machine,
                               const std::filesystem::path& output, std::ostream& err,
                               const ImageSizeLimits& limits = kImageSizeLimits);

// The guide's folder as the build's messages name it, so that a path or command in them works from the checkout's
// top: relative to the folder above it that holds script/manifest ("payload"), else as given.
std::string ShownGuideFolder(const std::filesystem::path& payloadDir);

// "magic/mag17.jpg: not in files.txt, so the program would not carry it: run script/manifest", one line for each
// file of the folder that the manifest does not list, in the folder's order.
std::vector<std::string> UnlistedFiles(const std::vector<GuideFile>& files, std::string_view manifestText);
