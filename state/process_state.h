// The program's process-wide values: set at start or by a setup run, read wherever the one thread needs them.
#pragma once

#include <string>

// The running executable's folder, with its trailing backslash.
extern std::string ProgramDir;
// The user's application-data folder + "\VorlakinTavelor\".
extern std::string ContentRoot;

// 0 while a setup run may go on; 1 once the user asked to cancel (the progress window's Cancel button).
extern int SetupCancelled;
// Set when the program is closing during a run: the run stops after its current file without a word.
extern bool SetupAbandoned;

// Puts every value above back as a program that has just started has it. The program never needs it; tests that
// make many starts in one process call it before each.
void ResetProcessState();
