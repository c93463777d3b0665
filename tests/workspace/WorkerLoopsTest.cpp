// The three worker loops: they run while the Workspace runs and are joined,
// all of them, when it stops.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "FakeFileSystem.h"
#include "workspace/WorkerLoops.h"
#include "workspace/Workspace.h"

namespace lumaro::testing {
namespace {

using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 2000 && !condition(); ++i) std::this_thread::sleep_for(5ms);
  return condition();
}

TEST(WorkerLoops, LoopWhileRunningAndAreAllJoinedOnStop) {
  FakeFileSystem fs;
  Workspace workspace(fs);
  std::atomic<int> renderPasses{0};
  WorkerLoops loops(workspace);
  loops.SetPass(WorkerLoops::kRender, [&] { renderPasses.fetch_add(1); });
  loops.Start();
  ASSERT_TRUE(WaitFor([&] {
    return loops.Passes(WorkerLoops::kOutline) >= 1 && loops.Passes(WorkerLoops::kGesture) >= 3 && renderPasses.load() >= 3;
  }));
  EXPECT_FALSE(loops.Exited(WorkerLoops::kOutline));

  loops.StopAndJoin();
  EXPECT_EQ(int(workspace.Running()), 0);
  for (WorkerLoops::Loop loop : {WorkerLoops::kOutline, WorkerLoops::kGesture, WorkerLoops::kRender})
    EXPECT_TRUE(loops.Exited(loop)) << loop;
  const int after = renderPasses.load();
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(renderPasses.load(), after);
  loops.StopAndJoin();  // a second stop is harmless
}

TEST(WorkerLoops, AWakeStartsTheNextPassBeforeThePeriodEnds) {
  // The outline loop sleeps 300 ms between passes; a wake cuts that short,
  // also when it comes while a pass runs.
  FakeFileSystem fs;
  Workspace workspace(fs);
  std::atomic<int> passes{0};
  std::atomic<int> release{0};
  WorkerLoops loops(workspace);
  loops.SetPass(WorkerLoops::kOutline, [&] {
    if (passes.fetch_add(1) == 1)
      while (release.load() == 0) std::this_thread::sleep_for(1ms);
  });
  loops.Start();
  ASSERT_TRUE(WaitFor([&] { return passes.load() >= 1; }));
  const auto woken = std::chrono::steady_clock::now();
  loops.Wake(WorkerLoops::kOutline);
  ASSERT_TRUE(WaitFor([&] { return passes.load() >= 2; }));
  EXPECT_LT(std::chrono::steady_clock::now() - woken, 250ms);
  // Woken during the second pass: the third follows it at once.
  loops.Wake(WorkerLoops::kOutline);
  const auto released = std::chrono::steady_clock::now();
  release.store(1);
  ASSERT_TRUE(WaitFor([&] { return passes.load() >= 3; }));
  EXPECT_LT(std::chrono::steady_clock::now() - released, 250ms);
  loops.StopAndJoin();
}

TEST(WorkerLoops, StopServesAWorkerThatWaitsForTheStoppingThread) {
  // A worker's pass waits for the stopping thread (as a message box shown on
  // the GUI thread would); stopping keeps serving until it is done.
  FakeFileSystem fs;
  Workspace workspace(fs);
  std::atomic<int> requests{0};
  std::atomic<int> served{0};
  WorkerLoops loops(workspace);
  loops.SetPass(WorkerLoops::kGesture, [&] {
    if (requests.fetch_add(1) == 0)
      while (served.load() == 0) std::this_thread::sleep_for(1ms);
  });
  loops.Start();
  ASSERT_TRUE(WaitFor([&] { return requests.load() >= 1; }));
  loops.StopAndJoin([&] { served.store(1); });
  EXPECT_EQ(served.load(), 1);
  EXPECT_TRUE(loops.Exited(WorkerLoops::kGesture));
}

TEST(WorkerLoops, DestroyingTheLoopsJoinsThemBeforeTheWorkspaceGoes) {
  FakeFileSystem fs;
  std::atomic<int> passes{0};
  {
    Workspace workspace(fs);
    WorkerLoops loops(workspace);
    loops.SetPass(WorkerLoops::kRender, [&] { passes.fetch_add(1); });
    loops.Start();
    ASSERT_TRUE(WaitFor([&] { return passes.load() >= 1; }));
  }
  const int after = passes.load();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(passes.load(), after);
}

}  // namespace
}  // namespace lumaro::testing
