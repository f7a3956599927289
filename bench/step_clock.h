// Stopwatches around the seams a setup run goes through, so that the benchmark can say what each step costs.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "bench/timing.h"
#include "platform/file_system.h"
#include "platform/payload.h"
#include "platform/user_interface.h"

// Wraps the interfaces a setup run calls in timing decorators, which pass each call on and add its
// duration to a shared StepClock. One step can gather several calls: WindowMade sums creation,
// both range setters and Show, and FolderProbe sums both existence checks. Wrappers and clock are
// tied by reference, so the clock must outlive them. Count sizes the clock's array, so a new step
// goes before it.
enum class Step { WindowMade, WindowReleased, FolderProbe, FolderMade, ResourceLookup, FileWrite, BarMoved, Pump, Count };

// Seconds spent in each step, summed over one run.
class StepClock {
public:
    // Hands back whatever work returns, by value, so void and value-returning calls share this one
    // path.
    template <typename Work>
    auto Measure(Step step, Work&& work)
    {
        const LARGE_INTEGER from = Now();
        // The destructor runs after work's result has been built, and also when work throws, so a
        // failing call is still charged to its step.
        struct Stop {
            StepClock& clock;
            Step step;
            LARGE_INTEGER from;
            ~Stop() { clock.seconds_[static_cast<std::size_t>(step)] += Seconds(from, Now()); }
        } stop{*this, step, from};
        return work();
    }
    double operator[](Step step) const { return seconds_[static_cast<std::size_t>(step)]; }
    // Needed between runs measured with the same clock, since Measure only ever adds.
    void Clear() { seconds_.fill(0); }

private:
    std::array<double, static_cast<std::size_t>(Step::Count)> seconds_{};
};

class TimedFileSystem final : public FileSystem {
public:
    // Neither reference is owned; inner and clock must both outlive this object.
    TimedFileSystem(FileSystem& inner, StepClock& clock) : inner_(inner), clock_(clock) {}
    bool FileExists(const std::string& path) override
    {
        return clock_.Measure(Step::FolderProbe, [&] { return inner_.FileExists(path); });
    }
    bool DirectoryExists(const std::string& path) override
    {
        return clock_.Measure(Step::FolderProbe, [&] { return inner_.DirectoryExists(path); });
    }
    bool CreateDir(const std::string& path) override
    {
        return clock_.Measure(Step::FolderMade, [&] { return inner_.CreateDir(path); });
    }
    void WriteNewFile(const std::string& path, std::span<const std::byte> bytes) override
    {
        clock_.Measure(Step::FileWrite, [&] { inner_.WriteNewFile(path, bytes); });
    }

private:
    FileSystem& inner_;
    StepClock& clock_;
};

class TimedPayload final : public Payload {
public:
    TimedPayload(Payload& inner, StepClock& clock) : inner_(inner), clock_(clock) {}
    std::span<const std::byte> OpenPayloadItem(const std::string& name) override
    {
        return clock_.Measure(Step::ResourceLookup, [&] { return inner_.OpenPayloadItem(name); });
    }
    std::optional<std::span<const std::byte>> FindPayloadItem(const std::string& name) override
    {
        return clock_.Measure(Step::ResourceLookup, [&] { return inner_.FindPayloadItem(name); });
    }

private:
    Payload& inner_;
    StepClock& clock_;
};

class TimedProgressWindow final : public ProgressWindow {
public:
    TimedProgressWindow(std::unique_ptr<ProgressWindow> inner, StepClock& clock)
        : inner_(std::move(inner)), clock_(clock)
    {
    }
    // Resetting here puts the inner window's destruction inside the measurement; left to the
    // member's own destructor, it would happen after this body and go uncounted.
    ~TimedProgressWindow() override { clock_.Measure(Step::WindowReleased, [&] { inner_.reset(); }); }
    void SetMin(int value) override { clock_.Measure(Step::WindowMade, [&] { inner_->SetMin(value); }); }
    void SetMax(int value) override { clock_.Measure(Step::WindowMade, [&] { inner_->SetMax(value); }); }
    void SetPosition(int value) override { clock_.Measure(Step::BarMoved, [&] { inner_->SetPosition(value); }); }
    // Const still allows the timing, because the clock is reached through a reference. RunSetup
    // reads the position and then sets it for every line, so each line adds twice to BarMoved.
    int Position() const override { return clock_.Measure(Step::BarMoved, [&] { return inner_->Position(); }); }
    void Show() override { clock_.Measure(Step::WindowMade, [&] { inner_->Show(); }); }

private:
    std::unique_ptr<ProgressWindow> inner_;
    StepClock& clock_;
};

// Passes everything to the inner interface and times the pump and the progress window.
class TimedUserInterface final : public UserInterface {
public:
    TimedUserInterface(UserInterface& inner, StepClock& clock) : inner_(inner), clock_(clock) {}
    void ShowNotice(const std::string& text, NoticeIcon icon) override { inner_.ShowNotice(text, icon); }
    bool AskYesNo(const std::string& text) override { return inner_.AskYesNo(text); }
    void ProcessMessages() override { clock_.Measure(Step::Pump, [&] { inner_.ProcessMessages(); }); }
    std::unique_ptr<ProgressWindow> CreateProgressWindow() override
    {
        // Only the inner creation is timed, not the wrapper's allocation. The wrapper takes
        // ownership of the window and keeps a reference to the clock, which must therefore outlive
        // the returned window.
        auto window = clock_.Measure(Step::WindowMade, [&] { return inner_.CreateProgressWindow(); });
        return std::make_unique<TimedProgressWindow>(std::move(window), clock_);
    }

private:
    UserInterface& inner_;
    StepClock& clock_;
};
