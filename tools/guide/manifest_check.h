// Checking payload/files.txt before the build embeds it, and writing the payload's resource script from it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ManifestProblem {
    int lineNumber = 0;  // from 1; 0 for the text as a whole
    std::string line;
    std::string message;
};

// Tells whether the payload folder holds the file a line names (subfolder may be empty).
using PayloadFileProbe = std::function<bool(const std::string& subfolder, const std::string& fileName)>;

// Every problem of the manifest text, in line order; empty when the build can embed it as it is.
std::vector<ManifestProblem> CheckManifest(std::string_view text, const PayloadFileProbe& fileExists);

// Why a payload item cannot have this name, or empty when it can: upper-case ASCII letters, digits and "_", not
// beginning with a digit.
std::string ItemNameProblem(std::string_view name);

// "files.txt:17: message: line", the form the build prints.
std::string DescribeProblem(const ManifestProblem& problem);

// The resource script for a checked manifest: Japanese language, one RCDATA line per manifest line, naming the
// file by its absolute path under payloadDir (no trailing slash) with forward slashes, which windres takes
// literally where it would read a backslash as an escape.
std::string PayloadResourceScript(std::string_view text, const std::string& payloadDir);
