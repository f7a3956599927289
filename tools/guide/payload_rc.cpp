// Build-time tool: payload_rc --object=pe-i386|pe-x86-64 <payload dir> <output .o>. Checks payload/files.txt against
// the folder, and the installed guide's links, file kinds and pages' bytes, and writes the guide's resource object,
// which the build links into every program that carries the guide; on any problem it names each, writes nothing and
// fails the build (tools/guide/payload_check.h). payload_rc <payload dir> <output .rc> writes the same resources as a
// resource script instead, for a resource compiler (the tests compare windres's object of it with ours).
// payload_rc --installed <payload dir> prints the files a setup writes, one guide path ("magic/mag1.gif") a line in
// the order of the writes, by the program's own rule (EntryToInstall) and for any manifest, checked or not: what
// the benchmark's peers install.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/guide/folder_fingerprint.h"
#include "tools/guide/guide_check.h"
#include "tools/guide/guide_object.h"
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

using Clock = std::chrono::system_clock;

// The fingerprint of the step's inputs (tools/guide/folder_fingerprint.h), judged at settledBefore.
std::string InputsFingerprint(const fs::path& payloadDir, CoffMachine machine, const fs::path& tool,
                              Clock::time_point settledBefore)
{
    return FolderFingerprint(payloadDir, tool, settledBefore) + "machine " +
           std::to_string(static_cast<int>(machine)) + "\n";
}

// The stamp beside the object: "taken NANOSECONDS" and the fingerprint taken then, before the inputs were read.
struct Stamp {
    Clock::time_point taken;
    std::string fingerprint;
};

std::optional<Stamp> ReadStamp(const fs::path& path)
{
    const std::optional<std::string> text = ReadWholeFile(path);
    constexpr std::string_view kHead = "taken ";
    if (!text || !text->starts_with(kHead))
        return std::nullopt;
    const std::size_t end = text->find('\n');
    if (end == std::string::npos)
        return std::nullopt;
    std::int64_t nanoseconds = 0;
    const char* first = text->data() + kHead.size();
    const auto [last, error] = std::from_chars(first, text->data() + end, nanoseconds);
    if (error != std::errc() || last != text->data() + end)
        return std::nullopt;
    return Stamp{Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanoseconds))),
                 text->substr(end + 1)};
}

void WriteStamp(const fs::path& path, const Stamp& stamp)
{
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(stamp.taken.time_since_epoch());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "taken " << nanoseconds.count() << "\n" << stamp.fingerprint;
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// Whether the inputs are as they were when the object was written: fingerprinted as the stamp was, the files
// that were still in their file system's clock tick then read again, so that a file rewritten within that tick is
// seen by its bytes. When they hold and files were read, the stamp is brought up to date, so that files which have
// settled since are read no more; the fresh fingerprint is taken before the judging one, so that a file changed
// between the two makes the next build look again.
bool InputsAsStamped(const fs::path& payloadDir, CoffMachine machine, const fs::path& tool, const fs::path& output,
                     const fs::path& stampPath)
{
    const std::optional<Stamp> stamp = ReadStamp(stampPath);
    if (!stamp || !fs::exists(output))
        return false;
    std::optional<Stamp> refreshed;
    if (FingerprintReadBytes(stamp->fingerprint)) {
        const Clock::time_point taken = Clock::now();
        refreshed = Stamp{taken, InputsFingerprint(payloadDir, machine, tool, taken - kSettleTime)};
    }
    if (InputsFingerprint(payloadDir, machine, tool, stamp->taken - kSettleTime) != stamp->fingerprint)
        return false;
    if (refreshed && refreshed->fingerprint != stamp->fingerprint)
        WriteStamp(stampPath, *refreshed);
    return true;
}

// The build runs this at every build (cmake/payload.cmake): when the folder and this program are as they were when
// the object was written (its stamp beside it, OUTPUT.inputs), nothing is checked or written, so that the programs
// that link the object are not linked again; else the guide is checked and the object written as by a fresh build.
// The fingerprint is taken before anything is read, so that a file changed while the object is written makes the
// next build write it again.
int CheckPayloadAndWriteObjectWhenChanged(const fs::path& payloadDir, CoffMachine machine, const fs::path& output,
                                          const char* self)
{
    const fs::path stamp = fs::path(output.string() + ".inputs");
    std::optional<Stamp> fingerprint;
    try {
        const fs::path tool = fs::canonical(fs::path(self));
        if (InputsAsStamped(payloadDir, machine, tool, output, stamp))
            return 0;
        const Clock::time_point taken = Clock::now();
        fingerprint = Stamp{taken, InputsFingerprint(payloadDir, machine, tool, taken - kSettleTime)};
    } catch (const std::exception& unexamined) {
        // The check below names what it cannot read; with no stamp kept, the next build checks again.
        std::cerr << "payload_rc: " << unexamined.what() << ": the guide is checked again at the next build\n";
    }
    fs::remove(stamp);

    // The checks are those of the resource script (tools/guide/payload_check.h), which is written beside the object
    // and removed: it names the files, it does not hold them.
    const fs::path checkedScript = fs::path(output.string() + ".checked.rc");
    const int checked = CheckPayloadAndWriteScript(payloadDir, checkedScript, std::cerr);
    fs::remove(checkedScript);
    if (checked != 0) {
        fs::remove(output);  // no object of an earlier guide is left for the build to link
        return checked;
    }
    try {
        const std::optional<std::string> manifest = ReadWholeFile(payloadDir / "files.txt");
        if (!manifest)
            throw std::runtime_error("cannot read " + (payloadDir / "files.txt").string());
        WriteGuideObject(payloadDir, *manifest, machine, output);
    } catch (const std::exception& unwritten) {
        std::cerr << "payload_rc: " << unwritten.what() << "\n";
        fs::remove(output);
        return 1;
    }
    if (fingerprint) {
        try {
            WriteStamp(stamp, *fingerprint);
        } catch (const std::exception& unwritten) {
            std::cerr << "payload_rc: " << unwritten.what() << "\n";
            return 1;
        }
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
