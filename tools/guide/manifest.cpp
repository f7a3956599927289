// Host tool behind script/manifest: manifest [--check] FOLDER (tools/guide/manifest_command.h).
#include <iostream>
#include <string>
#include <vector>

#include "tools/guide/manifest_command.h"

int main(int argc, char** argv)
{
    return RunManifestCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
