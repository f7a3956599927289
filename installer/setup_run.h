// The Setup button's work: write the embedded guide into ContentDir with progress, cancel and a completion record.
#pragma once

#include <functional>

#include "platform/platform.h"
#include "state/process_state.h"

// Whether a run checks each item against the build's checksums (installer/item_checksums.h) before writing it: the
// program always does; the benchmark alone runs without, to show what the check costs.
enum class ItemCheck { Checksums, NoneForTheBenchmark };

// Runs one setup; onComplete is called once after completion has been recorded and announced.
// A call made while a run is in progress returns at once and does nothing.
// Errors leave as AppError after the progress window has been released. A program whose checksum table is missing
// or made for another manifest is refused before anything is written; an item that fails its checksum ends the run
// before anything of it is written (DamagedProgramError), the files written before it being whole.
void RunSetup(Platform& os, const std::function<void()>& onComplete, ItemCheck check = ItemCheck::Checksums);

// Whether a setup run is in progress (its loop may be pumping messages further up the stack).
bool SetupRunning();
