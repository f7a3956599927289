#include "tools/guide/guide_object.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "installer/manifest.h"
#include "platform/payload_checksums.h"
#include "tools/guide/guide_checksums.h"

namespace fs = std::filesystem;

namespace {

// A source that opens its file when its bytes are first asked for and closes it with the source, once the writer
// has copied them: a guide's 40,000 files are never open together.
RcdataSource FileSource(const std::string& name, const fs::path& file)
{
    const std::uintmax_t size = fs::file_size(file);  // throws, naming the file, when it cannot be examined
    auto in = std::make_shared<std::ifstream>();
    return {name, size, [in, file](char* buffer, std::size_t capacity) -> std::size_t {
                if (!in->is_open()) {
                    in->open(file, std::ios::binary);
                    if (!*in)
                        throw fs::filesystem_error("cannot read", file,
                                                   std::make_error_code(std::errc::permission_denied));
                }
                in->read(buffer, static_cast<std::streamsize>(capacity));
                if (in->bad())
                    throw fs::filesystem_error("cannot read", file, std::make_error_code(std::errc::io_error));
                return static_cast<std::size_t>(in->gcount());
            }};
}

// The source wrapped so that the checksum of the bytes it hands the writer, those that go into the object, is
// gathered into written as they pass.
RcdataSource Checksummed(RcdataSource source, std::shared_ptr<std::uint32_t> written)
{
    source.read = [read = std::move(source.read), written](char* buffer, std::size_t capacity) {
        const std::size_t got = read(buffer, capacity);
        *written = PayloadChecksum(*written, std::as_bytes(std::span(buffer, got)));
        return got;
    };
    return source;
}

// The table's item from its text.
RcdataSource TextSource(const std::string& name, std::string text)
{
    auto bytes = std::make_shared<std::string>(std::move(text));
    auto at = std::make_shared<std::size_t>(0);
    return {name, bytes->size(), [bytes, at](char* buffer, std::size_t capacity) {
                const std::size_t count = std::min(capacity, bytes->size() - *at);
                bytes->copy(buffer, count, *at);
                *at += count;
                return count;
            }};
}

// The half-written object: removed unless it was put in output's place.
class PartialFile {
public:
    explicit PartialFile(fs::path path) : path_(std::move(path)) {}
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;
    ~PartialFile()
    {
        if (!placed_) {
            std::error_code ignored;  // nothing more to do when a half-written file cannot be removed
            fs::remove(path_, ignored);
        }
    }
    const fs::path& Path() const { return path_; }
    void PlaceAt(const fs::path& output)
    {
        fs::rename(path_, output);
        placed_ = true;
    }

private:
    fs::path path_;
    bool placed_ = false;
};

}  // namespace

void WriteGuideObject(const fs::path& payloadDir, std::string_view manifestText, CoffMachine machine,
                      const fs::path& output)
{
    // The checksums are taken from the files first, since the table goes into the object before most items; the
    // items' bytes are then checked against them as they go into the object, so that a file changed between the two
    // readings fails the step rather than leaving a program that its own setup would call damaged.
    const ItemChecksumList checksums = GuideFileChecksums(payloadDir, manifestText);
    std::vector<std::shared_ptr<std::uint32_t>> written;
    std::vector<RcdataSource> items;
    for (const std::string& line : SplitManifestLines(manifestText)) {
        const ManifestEntry entry = ParseManifestLine(line);
        written.push_back(std::make_shared<std::uint32_t>(0));
        items.push_back(Checksummed(FileSource(entry.ItemName, payloadDir / entry.Subfolder / entry.FileName),
                                    written.back()));
    }
    items.push_back(TextSource(kChecksumItem, GuideChecksumTable(checksums)));
    PartialFile partial(fs::path(output.string() + ".partial"));
    std::ofstream out(partial.Path(), std::ios::binary | std::ios::trunc);
    if (!out)
        throw fs::filesystem_error("cannot write", partial.Path(), std::make_error_code(std::errc::io_error));
    WriteRcdataObject(machine, kGuideLanguage, std::move(items), out);
    out.close();
    if (!out)
        throw fs::filesystem_error("cannot write", partial.Path(), std::make_error_code(std::errc::io_error));
    for (std::size_t i = 0; i < checksums.size(); ++i) {
        if (*written[i] != checksums[i].second)
            throw std::runtime_error("resource item \"" + checksums[i].first +
                                     "\": its file changed while the object was written");
    }
    partial.PlaceAt(output);
}
