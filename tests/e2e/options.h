// What the driver is told on its command line: where the built program, the site and the help page are, and where
// screenshots go; every path as a Windows program under Wine reaches it.
#pragma once

#include <windows.h>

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
    // The screen's DPI in this run, as tests/harness/at_dpi.sh set it (TAVELOR_BENCH_DPI): the program's windows are
    // its designer's layout multiplied by dpi / 96.
    int dpi = 96;

    // A designer's length in pixels at 96 DPI as the program draws it in this run.
    int AtRunDpi(int pixels) const { return MulDiv(pixels, dpi, 96); }
    // Which build of the program this run drives when it is not the shipped one (--variant=NAME, e.g.
    // "older-windows"); empty for the program itself.
    std::string variant;

    // The name of this run's folders (its stage, its screenshots): the language, the scale when it is not the
    // bench's own 96 DPI, and the variant ("ja", "ja-144dpi", "ja-144dpi-older-windows"), so that a run at another
    // scale or of another build never touches what another run left.
    std::string RunFolder() const
    {
        return language + (dpi == 96 ? "" : "-" + std::to_string(dpi) + "dpi") + (variant.empty() ? "" : "-" + variant);
    }
};

// Filled in by main before the tests run.
extern DriverOptions Options;

