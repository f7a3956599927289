// The Setup button's work: write the embedded guide into ContentDir with progress, cancel and a completion record.
#pragma once

#include <functional>

#include "platform/platform.h"
#include "state/process_state.h"

// Runs one setup; onComplete is called once after completion has been recorded and announced.
// A call made while a run is in progress returns at once and does nothing.
// Errors leave as AppError after the progress window has been released.
void RunSetup(Platform& os, const std::function<void()>& onComplete);

// Whether a setup run is in progress (its loop may be pumping messages further up the stack).
bool SetupRunning();
