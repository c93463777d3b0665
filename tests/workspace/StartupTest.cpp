// The start conditions, installing and uninstalling, the scratch store at
// start-up, the start-up dialog's wait, the display check and the command line.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <optional>

#include "FakeFileSystem.h"
#include "ScriptedPrompt.h"
#include "TempDirectory.h"
#include "workspace/CommandLine.h"
#include "workspace/Installation.h"
#include "workspace/StartupSequence.h"
#include "workspace/Workspace.h"
#include "platform/InstanceLock.h"
#include "platform/SettingsLocations.h"

namespace lumaro::testing {
namespace {

const QString kRunQuestion = QStringLiteral("Lumaro图像处理软件已经安装在您的计算机上了，现在是否运行?");
const QString kNotOnDisk =
    QStringLiteral("由于Lumaro源程序没有在硬盘上，程序运行后可能会不稳定!\n建议将Lumaro.exe程序复制到电脑硬盘上后再运行。");
const QString kExecutable = QStringLiteral("/opt/lumaro/bin/lumaro");

QStringList FilesBelow(const QString& root) {
  QStringList files;
  QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  files.sort();
  return files;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program file lies on a local disk.
    fs.devices[QStringLiteral("/opt/")] = 5;
    fs.mounts = {{QStringLiteral("/opt"), QStringLiteral("ext4"), 5, false, false}};
  }
  QString LockPath() const { return lockDirectory.Path() + QStringLiteral("lumaro.lock"); }
  // The start conditions with the install prompt answering choice (or not asked: nullopt).
  int Start(std::optional<int> choice, int* asked = nullptr) {
    InstanceLock lock(LockPath());
    return CheckStartConditions(
        lock,
        [&] {
          if (asked) ++*asked;
          return choice.value_or(kQuitInstall);
        },
        kExecutable, fs);
  }

  TempDirectory lockDirectory;
  FakeFileSystem fs;
  ScriptedPrompt prompt;
};

TEST_F(StartupTest, SecondCopyIsTurnedAwayUntilTheFirstEnds) {
  ScopedLocations installed(true);
  {
    InstanceLock first(LockPath());
    ASSERT_EQ(first.TryAcquire(), InstanceLock::Result::Acquired);
    int asked = 0;
    EXPECT_EQ(Start(kInstallAndRun, &asked), 0);
    EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("Lumaro 正在运行中!")});
    EXPECT_EQ(asked, 0);
  }
  prompt.Reset();
  EXPECT_EQ(Start(std::nullopt), 1);
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(StartupTest, InstalledProgramStartsWithoutPrompt) {
  ScopedLocations installed(true);
  int asked = 0;
  EXPECT_EQ(Start(kQuitInstall, &asked), 1);
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(StartupTest, InstallPromptChoices) {
  const struct {
    const char* name;
    int choice;
    int answer;  // to the run question
    int result;
    bool installed;
    QStringList texts;
  } cases[] = {
      {"Quit", kQuitInstall, 0, 0, false, {}},
      {"InstallAndRun", kInstallAndRun, kAnswerYes, 1, true, {kRunQuestion}},
      {"InstallButDoNotRun", kInstallAndRun, kAnswerNo, 0, true, {kRunQuestion}},
      {"RunWithoutInstalling", kRunWithoutInstalling, 0, 1, false, {}},
  };
  for (const auto& c : cases) {
    ScopedLocations locations(false);
    const QString root = QFileInfo(DataHomeDirectory()).path();
    prompt.Reset();
    if (c.answer) prompt.Plan(c.answer);
    int asked = 0;
    EXPECT_EQ(Start(c.choice, &asked), c.result) << c.name;
    EXPECT_EQ(asked, 1) << c.name;
    EXPECT_EQ(prompt.texts, c.texts) << c.name;
    EXPECT_EQ(IsInstalled(), c.installed) << c.name;
    EXPECT_EQ(FilesBelow(root).size(), c.installed ? 7 : 0) << c.name;
  }
}

TEST_F(StartupTest, InstallWritesSettingsDesktopEntryMimeTypeAndIconsAndUninstallRemovesThem) {
  ScopedLocations locations(false);
  const QString root = QFileInfo(DataHomeDirectory()).path();
  QDir().mkpath(root + QStringLiteral("/applications"));
  QFile other(root + QStringLiteral("/applications/other.desktop"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();
  const QStringList before = FilesBelow(root);

  ASSERT_EQ(InstallLumaro(QStringLiteral("/opt/my apps/lumaro")), 1);
  EXPECT_TRUE(IsInstalled());
  const struct {
    const char* file;
    int length;
  } settings[] = {{"newfilesize.pinf", 2004}, {"cutter.pinf", 2004}, {"storedisk.pinf", 264}};
  for (const auto& s : settings) {
    const QByteArray bytes = ReadAll(SettingsFilePath(QString::fromLatin1(s.file)));
    EXPECT_EQ(bytes.size(), s.length) << s.file;
    EXPECT_EQ(bytes.left(4), QByteArray(4, '\0')) << s.file;
  }
  const QString entry = QString::fromUtf8(ReadAll(DesktopEntryPath()));
  EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
  EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"/opt/my apps/lumaro\" %F\n")));
  EXPECT_TRUE(entry.contains(QStringLiteral("\nMimeType=application/x-lumaro-lvd;\n")));
  EXPECT_TRUE(entry.contains(QStringLiteral("\nIcon=lumaro\n")));
  const QByteArray mime = ReadAll(MimeTypePath());
  EXPECT_TRUE(mime.contains("<glob pattern=\"*.lvd\"/>"));
  EXPECT_TRUE(mime.contains("type=\"application/x-lumaro-lvd\""));
  EXPECT_TRUE(mime.contains("<icon name=\"application-x-lumaro-lvd\"/>"));
  // The icons where the desktop looks for the names above, as drawn for the program.
  EXPECT_TRUE(ApplicationIconPath().endsWith(QStringLiteral("/icons/hicolor/scalable/apps/lumaro.svg")));
  EXPECT_TRUE(DocumentIconPath().endsWith(QStringLiteral("/mimetypes/application-x-lumaro-lvd.svg")));
  for (const QString& icon : {ApplicationIconPath(), DocumentIconPath()}) {
    const QByteArray svg = ReadAll(icon);
    EXPECT_TRUE(svg.startsWith("<?xml") && svg.contains("<svg ")) << qPrintable(icon);
  }

  EXPECT_EQ(UninstallLumaro(), 1);
  EXPECT_FALSE(IsInstalled());
  EXPECT_EQ(FilesBelow(root), before);
}

TEST(DesktopEntry, ExecValueQuotesThePath) {
  EXPECT_EQ(DesktopExecValue(QStringLiteral("/usr/bin/lumaro")), QStringLiteral("\"/usr/bin/lumaro\" %F"));
  // ", `, $ and \ are escaped inside the quotes, the backslashes once more for
  // the entry's string rules; % is doubled.
  EXPECT_EQ(DesktopExecValue(QStringLiteral("/a\"b`c$d\\e%f")),
            QStringLiteral("\"/a\\\\\"b\\\\`c\\\\$d\\\\\\\\e%%f\" %F"));
  EXPECT_EQ(DesktopExecValue(QStringLiteral("/bad\npath")), QString());
  EXPECT_EQ(DesktopExecValue(QStringLiteral("relative/lumaro")), QString());
}

TEST_F(StartupTest, RunningWithoutInstallingWarnsOffAFixedDisk) {
  ScopedLocations locations(false);
  fs.devices[QStringLiteral("/media/usb/")] = 9;
  fs.mounts.push_back({QStringLiteral("/media/usb"), QStringLiteral("vfat"), 9, false, true});
  InstanceLock lock(LockPath());
  EXPECT_EQ(CheckStartConditions(lock, [] { return int(kRunWithoutInstalling); }, QStringLiteral("/media/usb/lumaro"), fs), 1);
  EXPECT_EQ(prompt.texts, QStringList{kNotOnDisk});
  // On a read-only local disk a program is at home.
  fs.mounts[0].readOnly = true;
  EXPECT_TRUE(ProgramOnFixedDisk(kExecutable, fs));
}

TEST_F(StartupTest, ScratchStoreOpensInTheChosenDirectoryOrStartUpFails) {
  ScopedLocations locations(true);
  const QString cache = locations.Locations().cacheDirectory;
  {
    Workspace workspace(fs);
    ASSERT_EQ(OpenScratchStore(workspace, fs), 1);
    EXPECT_EQ(workspace.scratchDirectory, cache);
    EXPECT_EQ(workspace.Store().FilePath(), cache + QStringLiteral("Lumaro Temp001.temp"));
    EXPECT_TRUE(prompt.texts.isEmpty());
  }
  {
    // No disk can take the file.
    fs.readOnlyDirectories.insert(cache);
    fs.mounts.clear();
    Workspace workspace(fs);
    EXPECT_EQ(OpenScratchStore(workspace, fs), 0);
    EXPECT_EQ(prompt.texts, QStringList{ScratchFailedText()});
    EXPECT_FALSE(workspace.Store().IsOpen());
  }
  {
    // The disk is too full: the store says so first.
    fs.readOnlyDirectories.clear();
    fs.freeBytes = 50ull << 20;
    prompt.Reset();
    Workspace workspace(fs);
    EXPECT_EQ(OpenScratchStore(workspace, fs), 0);
    ASSERT_GE(prompt.texts.size(), 2);
    EXPECT_TRUE(prompt.texts.front() != ScratchFailedText());
    EXPECT_EQ(prompt.texts.back(), ScratchFailedText());
  }
}

TEST(StartupDialog, StaysAboutFiveSecondsButWaitsAtMostThree) {
  const struct {
    int64_t elapsed;
    int wait;
  } cases[] = {{0, 3000}, {1500, 3000}, {2000, 3000}, {2001, 2999}, {4900, 100}, {5000, 0}, {9000, 0}};
  for (const auto& c : cases) EXPECT_EQ(StartupDialogWaitMs(c.elapsed), c.wait) << c.elapsed;
}

TEST(DisplayDepth, BelowTwentyFourBitsIsToldOnce) {
  ScriptedPrompt prompt;
  EXPECT_EQ(CheckDisplayDepth(24), 1);
  EXPECT_EQ(CheckDisplayDepth(32), 1);
  EXPECT_TRUE(prompt.texts.isEmpty());
  EXPECT_EQ(CheckDisplayDepth(16), 0);
  ASSERT_EQ(prompt.texts.size(), 1);
  EXPECT_TRUE(prompt.texts[0].startsWith(QStringLiteral("当前操作系统显示颜色质量低于24位，图像不能正常显示！\n\n")));
}

TEST(CommandLineTest, PathsOptionsAndDoubleDash) {
  CommandLine line = ParseCommandLine({QStringLiteral("lumaro"), QStringLiteral("a.png"), QStringLiteral("--no-startup-wait"),
                                       QStringLiteral("--"), QStringLiteral("--uninstall"), QStringLiteral("b c.lvd")});
  EXPECT_TRUE(line.error.isEmpty());
  EXPECT_TRUE(line.noStartupWait);
  EXPECT_FALSE(line.uninstall);
  EXPECT_EQ(line.files, (QStringList{QStringLiteral("a.png"), QStringLiteral("--uninstall"), QStringLiteral("b c.lvd")}));
  EXPECT_TRUE(ParseCommandLine({QStringLiteral("lumaro"), QStringLiteral("--uninstall")}).uninstall);
  EXPECT_FALSE(ParseCommandLine({QStringLiteral("lumaro"), QStringLiteral("--bogus")}).error.isEmpty());
}

}  // namespace
}  // namespace lumaro::testing
