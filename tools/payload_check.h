// The build's check of the guide folder before it embeds it, and the payload's resource script once it holds.
#pragma once

#include <filesystem>
#include <ostream>

// Checks payloadDir: its manifest files.txt by the program's own parser, then the guide as a setup installs it.
// Names every fault on err and removes output; else writes the resource script to output. Returns the exit code:
// 0 written, 1 refused or not written.
int CheckPayloadAndWriteScript(const std::filesystem::path& payloadDir, const std::filesystem::path& output,
                               std::ostream& err);
