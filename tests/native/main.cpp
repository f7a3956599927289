// The native tests' entry: every test starts from the process-wide state of a program that has just started, so that
// no test passes on what an earlier one left behind (the suite also runs shuffled and repeated).
#include <gtest/gtest.h>

#include "state/process_state.h"

namespace {

class FreshProcessState : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { ResetProcessState(); }
};

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessState);
    return RUN_ALL_TESTS();
}
