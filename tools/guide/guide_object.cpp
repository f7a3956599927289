#include "tools/guide/guide_object.h"

#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "installer/manifest.h"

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
    std::vector<RcdataSource> items;
    for (const std::string& line : SplitManifestLines(manifestText)) {
        const ManifestEntry entry = ParseManifestLine(line);
        items.push_back(FileSource(entry.ItemName, payloadDir / entry.Subfolder / entry.FileName));
    }
    PartialFile partial(fs::path(output.string() + ".partial"));
    std::ofstream out(partial.Path(), std::ios::binary | std::ios::trunc);
    if (!out)
        throw fs::filesystem_error("cannot write", partial.Path(), std::make_error_code(std::errc::io_error));
    WriteRcdataObject(machine, kGuideLanguage, std::move(items), out);
    out.close();
    if (!out)
        throw fs::filesystem_error("cannot write", partial.Path(), std::make_error_code(std::errc::io_error));
    partial.PlaceAt(output);
}
