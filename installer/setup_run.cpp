// The setup run: every manifest line written into ContentDir, with progress, cancel and the completion record.
#include "installer/setup_run.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "installer/item_checksums.h"
#include "installer/manifest.h"
#include "launcher/page_launcher.h"
#include "platform/scope_exit.h"
#include "state/install_state.h"
#include "state/settings_store.h"

namespace {

bool running = false;

void CreateMissingDir(FileSystem& files, const std::string& path)
{
    // A folder that cannot be made is reported by the first write into it.
    if (!files.DirectoryExists(path))
        files.CreateDir(path);
}

}  // namespace

bool SetupRunning()
{
    return running;
}

void RunSetup(Platform& os, const std::function<void()>& onComplete, ItemCheck check)
{
    // The run pumps messages, so a click could call RunSetup again from inside itself; this keeps it to one.
    if (running)
        return;
    running = true;
    const ScopeExit notRunning([] { running = false; });
    SetupAbandoned = false;

    const std::string contentDir = ContentDir();
    CreateMissingDir(os.files, contentDir);
    const std::vector<std::string> lines = LoadManifest(os.payload);
    const int count = static_cast<int>(lines.size());
    // A program without its table, or with one made for another manifest, is refused before its window shows.
    std::optional<ItemChecksums> checksums;
    if (check == ItemCheck::Checksums)
        checksums.emplace(os.payload, lines);

    // Released on every way out: completion (explicitly, before the notices), cancellation and errors.
    std::unique_ptr<ProgressWindow> progress = os.ui.CreateProgressWindow();
    progress->SetMin(0);
    progress->SetMax(count - 1);
    progress->SetPosition(0);
    progress->Show();

    SetupCancelled = 0;
    std::string lastKey;
    // The subfolders this run has made or found: probing the disk once per folder rather than once per file saves
    // a file-system lookup on every file. Known only to this run; the next one looks at the disk again.
    std::set<std::string> subfoldersSeen;
    for (const std::string& line : lines) {
        progress->SetPosition(progress->Position() + 1);
        const auto plan = PlanEntry(line, contentDir, lastKey);
        if (!plan)
            continue;
        // A damaged item ends the run before anything of it reaches the disk, its subfolder included.
        const std::span<const std::byte> item = os.payload.OpenPayloadItem(plan->entry.ItemName);
        if (checksums)
            checksums->Check(plan->entry, item);
        if (!plan->entry.Subfolder.empty() && subfoldersSeen.insert(plan->entry.Subfolder).second)
            CreateMissingDir(os.files, contentDir + plan->entry.Subfolder);
        os.files.WriteNewFile(plan->targetPath, item);
        os.ui.ProcessMessages();
        if (SetupAbandoned)
            return;
        if (SetupCancelled == 1) {
            os.ui.ShowNotice("セットアップが中断されました。", NoticeIcon::Error);
            return;
        }
    }
    progress.reset();

    SettingsStore(os.registry).WriteInteger(kSettingsSection, kSetCompleteRegular, 1);
    os.ui.ShowNotice("セットアップが完了しました。", NoticeIcon::None);
    onComplete();
    if (os.ui.AskYesNo("\r今すぐTavelorを起動しますか？"))
        OpenStartPage(os, contentDir);
}
