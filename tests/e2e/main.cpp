// The driver's entry: reads where things are, then runs the tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <cstdio>
#include <string_view>

#include "platform/win/text.h"
#include "tests/e2e/options.h"

DriverOptions Options;

std::string WinePathOf(const std::string& linuxPath)
{
    std::string path = "Z:" + linuxPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

namespace {

bool TakeOption(std::string_view argument, std::string_view name, std::string& into)
{
    if (!argument.starts_with(name))
        return false;
    into = WinePathOf(std::string(argument.substr(name.size())));
    return true;
}

}  // namespace

// Wide arguments: under an English display language the narrow ones would lose every non-ASCII character.
int wmain(int argc, wchar_t** argv)
{
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string argument = Narrow(argv[i]);
        if (!TakeOption(argument, "--program=", Options.program) &&
            !TakeOption(argument, "--payload=", Options.payload) &&
            !TakeOption(argument, "--help-folder=", Options.helpFolder) &&
            !TakeOption(argument, "--screenshots=", Options.screenshots)) {
            std::fprintf(stderr, "unknown argument: %s\n", argument.c_str());
            return 2;
        }
    }
    if (Options.program.empty() || Options.payload.empty() || Options.helpFolder.empty()) {
        std::fprintf(stderr, "usage: e2e_tests --program=PATH --payload=DIR --help-folder=DIR [--screenshots=DIR]\n"
                             "(Linux paths)\n");
        return 2;
    }
    const char* language = std::getenv("TAVELOR_BENCH_LANGUAGE");
    Options.language = language != nullptr ? language : "ja";
    if (!Options.screenshots.empty()) {
        // Only this run's pictures: none left over from tests that have since been renamed.
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(Widen(Options.screenshots + "\\" + Options.language)),
                                    ignored);
    }
    return RUN_ALL_TESTS();
}
