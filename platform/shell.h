// The Windows shell's "open" request for a page.
#pragma once

#include <string>

class Shell {
public:
    virtual ~Shell() = default;
    // Asks the shell to open the file with its associated program; the outcome is the shell's business.
    virtual void OpenDocument(const std::string& path) = 0;
};
