// The scratch file goes with the process, also when the process is killed by
// a signal or crashes. The editor runs offscreen with its folders in a
// temporary directory.
#include <gtest/gtest.h>

#include <signal.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include "TempDirectory.h"

namespace lumaro::testing {
namespace {

// The ThreadSanitizer runtime of clang 14 cannot follow the way QProcess
// starts a child (clone with a shared address space): it stops the test
// process with an internal check failure. The address sanitizer build and the
// normal build run this test.
#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
constexpr bool kThreadSanitizer = __has_feature(thread_sanitizer);
#else
constexpr bool kThreadSanitizer = false;
#endif

class ProcessEndTest : public ::testing::TestWithParam<int> {};

TEST_P(ProcessEndTest, ScratchFileIsGoneAfterTheSignal) {
  if (kThreadSanitizer) GTEST_SKIP() << "QProcess cannot start a child under this ThreadSanitizer runtime";
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  const QString root = temp.Path();
  for (const char* folder : {"data/lumaro", "cache", "run"}) ASSERT_TRUE(QDir().mkpath(root + QLatin1String(folder)));
  QFile::setPermissions(root + QStringLiteral("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  QProcess editor;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOME"), root);
  environment.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("data"));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("cache"));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("run"));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  editor.setProcessEnvironment(environment);
  editor.setProcessChannelMode(QProcess::ForwardedChannels);
  editor.start(QStringLiteral(LUMARO_EXECUTABLE), {QStringLiteral("--no-startup-wait")});
  ASSERT_TRUE(editor.waitForStarted(30000));

  const QString scratch = root + QStringLiteral("cache/lumaro/Lumaro Temp001.temp");
  bool running = false;
  for (int i = 0; i < 1200 && !running; ++i) {
    running = QFileInfo::exists(scratch) && QFileInfo::exists(root + QStringLiteral("run/lumaro.lock")) &&
              QFileInfo(scratch).size() > 100000000;  // the WorkBuffer is in
    if (!running) QThread::msleep(50);
  }
  ASSERT_TRUE(running) << "the editor did not start";
  QThread::msleep(200);  // the worker threads are up

  ::kill(pid_t(editor.processId()), GetParam());
  ASSERT_TRUE(editor.waitForFinished(30000));
  EXPECT_EQ(editor.exitStatus(), QProcess::CrashExit);
  EXPECT_FALSE(QFileInfo::exists(scratch));
}

INSTANTIATE_TEST_SUITE_P(Signals, ProcessEndTest, ::testing::Values(SIGTERM, SIGSEGV, SIGINT));

}  // namespace
}  // namespace lumaro::testing
