// The driver's entry: reads where things are, then runs the tests.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <cstdio>
#include <string_view>

#include "platform/win/text.h"
#include "tests/e2e/options.h"
#include "tests/harness/wine_path.h"

// Turns the command line and two environment variables into the one global Options, which the
// tests read, and hands over to GoogleTest. Each argument is offered to the small Take functions
// in turn until one recognises its prefix. Bad or incomplete arguments end the process with code 2
// before a test runs. The old screenshots go last, since their folder's name is put together from
// the language, DPI and variant read before.
DriverOptions Options;

namespace {

// False means the prefix did not match and into is untouched, so the caller can try the next
// option. The value is a Linux path, converted here to the form Windows calls take.
bool TakeOption(std::string_view argument, std::string_view name, std::string& into)
{
    if (!argument.starts_with(name))
        return false;
    into = WinePathOf(std::string(argument.substr(name.size())));
    return true;
}

// Like TakeOption, but the value is stored as given, because a name must not go through the path
// conversion.
bool TakeName(std::string_view argument, std::string_view name, std::string& into)
{
    if (!argument.starts_with(name))
        return false;
    into = std::string(argument.substr(name.size()));
    return true;
}

// --patience=SECONDS: a whole number of seconds, at least one.
bool TakePatience(std::string_view argument, std::chrono::milliseconds& into)
{
    constexpr std::string_view name = "--patience=";
    if (!argument.starts_with(name))
        return false;
    const std::string_view digits = argument.substr(name.size());
    int seconds = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
    // from_chars stops at the first character that is no digit, so "20s" leaves end short of the
    // text's end and is refused, as are an empty value, an overflowing one and "0".
    if (error != std::errc() || end != digits.data() + digits.size() || seconds < 1) {
        std::fprintf(stderr, "--patience takes a whole number of seconds: %s\n", std::string(argument).c_str());
        std::exit(2);
    }
    into = std::chrono::seconds(seconds);
    return true;
}

}  // namespace

// Wide arguments: under an English display language the narrow ones would lose every non-ASCII character.
int wmain(int argc, wchar_t** argv)
{
    // Has to come before the loop: it takes GoogleTest's own flags out of argv, which would
    // otherwise be refused as unknown arguments.
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string argument = Narrow(argv[i]);
        if (!TakeOption(argument, "--program=", Options.program) &&
            !TakeOption(argument, "--payload=", Options.payload) &&
            !TakeOption(argument, "--help-folder=", Options.helpFolder) &&
            !TakeOption(argument, "--screenshots=", Options.screenshots) &&
            !TakePatience(argument, Options.patience) && !TakeName(argument, "--variant=", Options.variant)) {
            std::fprintf(stderr, "unknown argument: %s\n", argument.c_str());
            return 2;
        }
    }
    if (Options.program.empty() || Options.payload.empty() || Options.helpFolder.empty()) {
        std::fprintf(stderr, "usage: e2e_tests --program=PATH --payload=DIR --help-folder=DIR [--screenshots=DIR]"
                             " [--patience=SECONDS] [--variant=NAME]\n"
                             "(Linux paths)\n");
        return 2;
    }
    const char* language = std::getenv("TAVELOR_BENCH_LANGUAGE");
    Options.language = language != nullptr ? language : "ja";
    // atoi gives 0 for text that is no number, so such a value leaves the default of 96 in place.
    if (const char* dpi = std::getenv("TAVELOR_BENCH_DPI"); dpi != nullptr && std::atoi(dpi) > 0)
        Options.dpi = std::atoi(dpi);
    if (!Options.screenshots.empty()) {
        // Only this run's pictures: none left over from tests that have since been renamed.
        std::error_code ignored;
        // Removes only this run's subfolder, so pictures of other languages, scales and variants
        // stay.
        std::filesystem::remove_all(std::filesystem::path(Widen(Options.screenshots + "\\" + Options.RunFolder())),
                                    ignored);
    }
    return RUN_ALL_TESTS();
}
