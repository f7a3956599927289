// The process-wide values and their state at start.
#include "state/process_state.h"

std::string ProgramDir;
std::string ContentRoot;
int SetupCancelled = 0;
bool SetupAbandoned = false;

void ResetProcessState()
{
    ProgramDir.clear();
    ContentRoot.clear();
    SetupCancelled = 0;
    SetupAbandoned = false;
}
