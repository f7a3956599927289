// What the driver is told on its command line: where the built program, the site and the help page are, and where
// screenshots go; every path as a Windows program under Wine reaches it.
#pragma once

#include <chrono>
#include <string>

struct DriverOptions {
    std::string program;      // the built Tavelor2.exe
    std::string payload;      // the site's folder, holding files.txt
    std::string helpFolder;   // the Helptavelor2 folder shipped beside the program
    std::string screenshots;  // the folder the test run keeps its screenshots in
    std::string language;     // "ja" or "en": the display language of the run
    // How long anything the program does may take before a test gives up on it: 20 s for a program that runs
    // natively, more for one that runs under emulation (--patience=SECONDS).
    std::chrono::milliseconds patience = std::chrono::seconds(20);
};

// Filled in by main before the tests run.
extern DriverOptions Options;

