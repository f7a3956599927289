// The in-memory fakes: a registry of maps, a file tree of maps, a payload of strings, a scripted user.
#include "platform/fake/fake_platform.h"

#include "platform/app_error.h"
#include "platform/payload_checksums.h"

namespace {

// Acts out the registry, disk, payload and windows in public containers that a test fills
// beforehand and inspects afterwards. Folder creation, file writes, window calls and document
// opens add lines to the shared journal as they happen; registry calls, payload calls and mere
// file queries add none. Entries in refused and failingWrites script failures, raised as the
// program's own AppErrors. Folder keys carry no trailing backslash, so folder lookups strip it
// first, and ParentOf yields the key one level up.
std::string WithoutTrailingBackslash(std::string path)
{
    if (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

// "C:\Games" gives "C:", a folder that exists from the start; a path without a backslash gives an
// empty parent.
std::string ParentOf(const std::string& path)
{
    const auto at = path.rfind('\\');
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

}  // namespace

void FakeRegistry::CreateKey(const std::string& path)
{
    if (refused.count(path))
        throw KeyCreationError(path);
    // Indexing adds an empty key or leaves an existing one with its values; parents are not
    // entered, so KeyExists stays false for them.
    keys[path];
}

bool FakeRegistry::KeyExists(const std::string& path)
{
    return keys.count(path) != 0;
}

std::optional<RegistryValue> FakeRegistry::QueryValue(const std::string& path, const std::string& name)
{
    const auto key = keys.find(path);
    if (key == keys.end())
        return std::nullopt;
    const auto value = key->second.find(name);
    if (value == key->second.end())
        return std::nullopt;
    return value->second;
}

void FakeRegistry::SetString(const std::string& path, const std::string& name, const std::string& data)
{
    // Without the second test, the indexing below would silently create the missing key, as Put
    // does on purpose.
    if (refused.count(path) || !keys.count(path))
        throw SetDataError(name);
    // The real registry stores UTF-16: two bytes for each character of these ASCII-only test values.
    keys[path][name] = RegistryValue{ValueKind::String, data, data.size() * 2};
}

void FakeRegistry::DeleteValue(const std::string& path, const std::string& name)
{
    const auto key = keys.find(path);
    if (key != keys.end())
        key->second.erase(name);
}

void FakeRegistry::Put(const std::string& path, const std::string& name, RegistryValue value)
{
    keys[path][name] = std::move(value);
}

bool FakeFileSystem::FileExists(const std::string& path)
{
    return files.count(path) != 0;
}

bool FakeFileSystem::DirectoryExists(const std::string& path)
{
    // Counted under the stripped name, so "C:\Games\" and "C:\Games" share one counter.
    ++probes[WithoutTrailingBackslash(path)];
    return dirs.count(WithoutTrailingBackslash(path)) != 0;
}

bool FakeFileSystem::CreateDir(const std::string& path)
{
    const std::string dir = WithoutTrailingBackslash(path);
    // An existing folder also gives false, so false alone does not mean that the folder is absent.
    if (dirs.count(dir) || files.count(dir) || !dirs.count(ParentOf(dir)))
        return false;
    dirs.insert(dir);
    journal_.push_back("mkdir " + dir);
    return true;
}

void FakeFileSystem::WriteNewFile(const std::string& path, std::span<const std::byte> bytes)
{
    if (dirs.count(WithoutTrailingBackslash(path)) || !dirs.count(ParentOf(path)))
        throw FileCreationError(path);
    // Journalled before the scripted failure: a write that fails midway leaves its line, while one
    // refused above leaves none.
    journal_.push_back("write " + path);
    if (failingWrites.count(path)) {
        // As the real one: the file cut short is removed, even one that an earlier run had written whole.
        files.erase(path);
        throw StreamWriteError();
    }
    files[path].assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::optional<std::span<const std::byte>> FakePayload::FindPayloadItem(const std::string& name)
{
    const auto item = items.find(name);
    if (item == items.end())
        return std::nullopt;
    // The span views the string inside the map, so it holds only until that item is changed or
    // removed.
    return std::as_bytes(std::span(item->second));
}

std::span<const std::byte> FakePayload::OpenPayloadItem(const std::string& name)
{
    if (const auto item = FindPayloadItem(name))
        return *item;
    throw ResourceNotFoundError(name);
}

void FakePayload::AddChecksumTable()
{
    std::vector<std::pair<std::string, std::uint32_t>> checksums;
    for (const auto& [name, bytes] : items) {
        // Leaving out an earlier table lets a second call replace it without listing the table in
        // itself.
        if (name != kChecksumItem)
            checksums.emplace_back(name, PayloadChecksum(std::as_bytes(std::span(bytes))));
    }
    items[kChecksumItem] = ChecksumTableText(checksums);
}

FakeProgressWindow::~FakeProgressWindow()
{
    journal_.push_back("release progress");
}

void FakeProgressWindow::SetMin(int value)
{
    range_.SetMin(value);
}

void FakeProgressWindow::SetMax(int value)
{
    range_.SetMax(value);
    // Reached only once the range is accepted, so a throwing SetMax logs nothing; SetMin never
    // logs.
    journal_.push_back("range " + std::to_string(range_.Min()) + ".." + std::to_string(range_.Max()));
}

void FakeProgressWindow::SetPosition(int value)
{
    range_.SetPosition(value);
    // Records the position after clamping: in 0..100, a request for 120 is recorded as 100.
    positions_.push_back(range_.Position());
}

void FakeProgressWindow::Show()
{
    journal_.push_back("show progress");
}

void FakeUserInterface::ShowNotice(const std::string& text, NoticeIcon icon)
{
    journal_.push_back(std::string(icon == NoticeIcon::Error ? "error " : "notice ") + text);
}

bool FakeUserInterface::AskYesNo(const std::string& text)
{
    journal_.push_back("ask " + text);
    return answerYes;
}

void FakeUserInterface::ProcessMessages()
{
    ++pumps;
    // Counted and journalled before the callback, so whatever onPump adds to the journal follows
    // its own "pump" line.
    journal_.push_back("pump");
    if (onPump)
        onPump(pumps);
}

std::unique_ptr<ProgressWindow> FakeUserInterface::CreateProgressWindow()
{
    journal_.push_back("create progress");
    // The window keeps references to both lists, so they must outlive it; a second window appends
    // to the same positions.
    return std::make_unique<FakeProgressWindow>(journal_, positions);
}

void FakeShell::OpenDocument(const std::string& path)
{
    journal_.push_back("open " + path);
}

std::string FakeEnvironment::GetEnvString(const std::string& name)
{
    const auto variable = variables.find(name);
    // The added NUL tells a variable set to empty text (length 1) from a missing one (length 0).
    return variable == variables.end() ? std::string() : variable->second + '\0';
}
