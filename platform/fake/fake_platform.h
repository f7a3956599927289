// In-memory stand-ins for everything the program's logic reaches outside itself, for native tests.
// Every observable step is appended to one shared journal so that tests can check the order of events.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/progress_range.h"
#include "platform/platform.h"

using Journal = std::vector<std::string>;

class FakeRegistry : public Registry {
public:
    void CreateKey(const std::string& path) override;
    bool KeyExists(const std::string& path) override;
    std::optional<RegistryValue> QueryValue(const std::string& path, const std::string& name) override;
    void SetString(const std::string& path, const std::string& name, const std::string& data) override;
    void DeleteValue(const std::string& path, const std::string& name) override;

    // Stores a value of any kind directly, as another program might have left it.
    void Put(const std::string& path, const std::string& name, RegistryValue value);

    std::map<std::string, std::map<std::string, RegistryValue>> keys;
    // Paths whose creation or writes the registry refuses.
    std::set<std::string> refused;
};

class FakeFileSystem : public FileSystem {
public:
    explicit FakeFileSystem(Journal& journal) : journal_(journal) {}
    bool FileExists(const std::string& path) override;
    bool DirectoryExists(const std::string& path) override;
    bool CreateDir(const std::string& path) override;
    void WriteNewFile(const std::string& path, std::span<const std::byte> bytes) override;

    // Folders are stored without their trailing backslash; "C:" stands for an existing drive root.
    std::set<std::string> dirs{"C:"};
    std::map<std::string, std::string> files;
    // Paths whose writes fail after the file was created (a full disk).
    std::set<std::string> failingWrites;
    // How often each folder was probed with DirectoryExists.
    std::map<std::string, int> probes;

private:
    Journal& journal_;
};

class FakePayload : public Payload {
public:
    std::span<const std::byte> OpenPayloadItem(const std::string& name) override;
    std::optional<std::span<const std::byte>> FindPayloadItem(const std::string& name) override;
    // Puts in the table of checksums the build writes beside the items (platform/payload_checksums.h), made from the
    // items as they are now: a later change to an item is then damage that a setup run must catch.
    void AddChecksumTable();
    std::map<std::string, std::string> items;
};

class FakeProgressWindow : public ProgressWindow {
public:
    FakeProgressWindow(Journal& journal, std::vector<int>& positions) : journal_(journal), positions_(positions) {}
    ~FakeProgressWindow() override;
    void SetMin(int value) override;
    void SetMax(int value) override;
    void SetPosition(int value) override;
    int Position() const override { return range_.Position(); }
    void Show() override;

private:
    Journal& journal_;
    std::vector<int>& positions_;
    // The program's own rule, so that the run's tests see the range error exactly as the window raises it.
    ProgressRange range_;
};

class FakeUserInterface : public UserInterface {
public:
    explicit FakeUserInterface(Journal& journal) : journal_(journal) {}
    void ShowNotice(const std::string& text, NoticeIcon icon) override;
    bool AskYesNo(const std::string& text) override;
    void ProcessMessages() override;
    std::unique_ptr<ProgressWindow> CreateProgressWindow() override;

    bool answerYes = false;
    // Runs inside ProcessMessages, as a click dispatched there would; gets the number of the pump (from 1).
    std::function<void(int)> onPump;
    int pumps = 0;
    // Every position the progress bar took, in order.
    std::vector<int> positions;

private:
    Journal& journal_;
};

class FakeShell : public Shell {
public:
    explicit FakeShell(Journal& journal) : journal_(journal) {}
    void OpenDocument(const std::string& path) override;

private:
    Journal& journal_;
};

class FakeEnvironment : public Environment {
public:
    std::string ExeName() override { return exeName; }
    std::string GetEnvString(const std::string& name) override;
    std::string RoamingAppDataFolder() override { return roamingAppData; }

    std::string exeName = "C:\\Games\\Guide\\Tavelor2.exe";
    std::map<std::string, std::string> variables;
    std::string roamingAppData = "C:\\Users\\yuki\\AppData\\Roaming";
};

// All fakes wired into one Platform, sharing one journal.
struct FakeSystem {
    FakeSystem() = default;
    // The same with windows in place of the fake user interface (the Wine tests' real ones); ui is then unused.
    explicit FakeSystem(UserInterface& windows) : os{environment, registry, files, payload, windows, shell} {}
    FakeSystem(const FakeSystem&) = delete;
    FakeSystem& operator=(const FakeSystem&) = delete;

    Journal journal;
    FakeEnvironment environment;
    FakeRegistry registry;
    FakeFileSystem files{journal};
    FakePayload payload;
    FakeUserInterface ui{journal};
    FakeShell shell{journal};
    Platform os{environment, registry, files, payload, ui, shell};
};
