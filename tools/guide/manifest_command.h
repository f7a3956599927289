// script/manifest's work: manifest [--check] [--list] FOLDER writes FOLDER/files.txt as the folder needs it, or with
// --check only says whether the one on disk is that. Each line added, dropped or renamed is named, unless most lines
// change (a new guide): then their count, after the faults; --list names each line whatever their number.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/guide/program_image.h"

// The command's arguments without the program's name; what it reports goes to out (the changes and the outcome) and
// err (the "_" files' and the unreached files' warnings, what stands in the way, failures). Returns the exit code: 0 written or agreeing, 1
// refused or (with --check) not agreeing, 2 misused or not written. The guide is refused, or warned of, when the
// program's image around it would pass the limits (the program's own by default; the tests pass small ones).
int RunManifestCommand(std::vector<std::string> arguments, std::ostream& out, std::ostream& err,
                       const ImageSizeLimits& limits = kImageSizeLimits);
