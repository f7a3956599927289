// Build-time tool: payload_rc --object=pe-i386|pe-x86-64 <payload dir> <output .o>. Checks payload/files.txt against
// the folder, and the installed guide's links, file kinds and pages' bytes, and writes the guide's resource object,
// which the build links into every program that carries the guide; on any problem it names each, writes nothing and
// fails the build (tools/guide/payload_check.h). payload_rc <payload dir> <output .rc> writes the same resources as a
// resource script instead, for a resource compiler (the tests compare windres's object of it with ours).
// payload_rc --installed <payload dir> prints the files a setup writes, one guide path ("magic/mag1.gif") a line in
// the order of the writes, by the program's own rule (EntryToInstall) and for any manifest, checked or not: what
// the benchmark's peers install.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "tools/guide/folder_fingerprint.h"
#include "tools/guide/guide_check.h"
#include "tools/guide/payload_check.h"
#include "tools/guide/whole_file.h"

namespace fs = std::filesystem;

namespace {

int PrintInstalled(const fs::path& payloadDir)
{
    const std::optional<std::string> manifest = ReadWholeFile(payloadDir / "files.txt");
    if (!manifest) {
        std::cerr << "payload_rc: cannot read " << (payloadDir / "files.txt").string() << "\n";
        return 1;
    }
    for (std::string path : InstalledGuidePaths(*manifest)) {
        // A path nested deeper than the manifest allows keeps its inner backslashes in the file name.
        std::replace(path.begin(), path.end(), '\\', '/');
        std::cout << path << "\n";
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}

// The build runs this at every build (cmake/payload.cmake): when the folder and this program are as they were when
// the object was written (its fingerprint beside it, OUTPUT.inputs), nothing is checked or written, so that the
// programs that link the object are not linked again.
int CheckPayloadAndWriteObjectWhenChanged(const fs::path& payloadDir, CoffMachine machine, const fs::path& output,
                                          const char* self)
{
    std::error_code error;
    const fs::path tool = fs::canonical(fs::path(self), error);
    const fs::path stamp = fs::path(output.string() + ".inputs");
    const std::string fingerprint =
        "machine " + std::to_string(static_cast<int>(machine)) + "\n" + FolderFingerprint(payloadDir, tool);
    if (fs::exists(output) && ReadWholeFile(stamp) == fingerprint)
        return 0;
    fs::remove(stamp, error);
    const int code = CheckPayloadAndWriteObject(payloadDir, machine, output, std::cerr);
    if (code != 0)
        return code;
    std::ofstream out(stamp, std::ios::binary | std::ios::trunc);
    out << fingerprint;
    out.close();
    if (!out) {
        std::cerr << "payload_rc: cannot write " << stamp.string() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string_view(argv[1]) == "--installed")
        return PrintInstalled(argv[2]);
    if (argc == 4 && std::string_view(argv[1]).starts_with("--object=")) {
        CoffMachine machine{};
        if (!CoffMachineNamed(std::string(argv[1]).substr(9), machine)) {
            std::cerr << "payload_rc: --object names pe-i386 or pe-x86-64, not " << argv[1] + 9 << "\n";
            return 2;
        }
        return CheckPayloadAndWriteObjectWhenChanged(fs::absolute(argv[2]).lexically_normal(), machine, argv[3],
                                                     argv[0]);
    }
    if (argc != 3) {
        std::cerr << "usage: payload_rc --object=pe-i386|pe-x86-64 <payload dir> <output .o> | payload_rc <payload dir>"
                     " <output .rc> | payload_rc --installed <payload dir>\n";
        return 2;
    }
    return CheckPayloadAndWriteScript(fs::absolute(argv[1]).lexically_normal(), argv[2], std::cerr);
}
