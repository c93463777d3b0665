// The concurrency gate between the user-interface thread and the workers.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/ConcurrencyGate.h"

namespace lumaro::testing {
namespace {

TEST(ConcurrencyGateTest, NoPassStartsWhilePausedAndPausesNest) {
  ConcurrencyGate gate;
  EXPECT_TRUE(gate.TryEnter());
  gate.Pause();
  gate.Pause();
  EXPECT_TRUE(gate.Paused());
  EXPECT_TRUE(gate.StopWanted());
  EXPECT_FALSE(gate.TryEnter());
  gate.Resume();  // the inner pause ends: still paused
  EXPECT_FALSE(gate.TryEnter());
  gate.Resume();
  EXPECT_FALSE(gate.Paused());
  EXPECT_FALSE(gate.StopWanted());
  ConcurrencyGate::Pass first = gate.TryEnter();
  ConcurrencyGate::Pass second = gate.TryEnter();  // workers only read: passes share the gate
  EXPECT_TRUE(first && second);
  gate.Resume();  // more resumes than pauses change nothing
  EXPECT_FALSE(gate.Paused());
}

// A pause asks the running pass to stop and returns only once it has ended,
// so nothing the pass reads changes under it.
TEST(ConcurrencyGateTest, PauseWaitsForTheRunningPassToEnd) {
  ConcurrencyGate gate;
  std::atomic<int> stage{0};
  int shared = 0;  // read by the pass, written by the pausing thread
  std::thread worker([&] {
    ConcurrencyGate::Pass pass = gate.TryEnter();
    ASSERT_TRUE(pass);
    stage.store(1);
    while (!gate.StopWanted()) std::this_thread::yield();
    // Still inside the pass: the pausing thread must not have gone on.
    EXPECT_EQ(shared, 0);
    stage.store(2);
  });
  while (stage.load() != 1) std::this_thread::yield();
  gate.Pause();
  EXPECT_EQ(stage.load(), 2);
  shared = 1;
  gate.Resume();
  worker.join();
  EXPECT_TRUE(gate.TryEnter());
}

}  // namespace
}  // namespace lumaro::testing
