// The Linux side of the platform seams: mount table, settings locations, the
// console prompt, directory helpers and reading files by name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <utility>
#include <vector>

#include "ScriptedPrompt.h"
#include "TempDirectory.h"
#include "platform/AtomicFile.h"
#include "platform/FileAccess.h"
#include "platform/FileSystem.h"
#include "platform/MessagePrompt.h"
#include "platform/SettingsLocations.h"
#include "platform/ShapeRaster.h"

namespace lumaro::testing {
namespace {

// The number of optional tags before the lone dash varies by line: one on the first, none on the
// second, two on the third. The type therefore has to be found from the dash and not by a fixed
// field number. The garbage line is skipped without ending the parse, so five lines give four
// mounts and the nfs4 share lands at index 3.
TEST(MountInfo, ParsesFieldsEscapesAndOptionalTags) {
  const QByteArray text =
      "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw,errors=remount-ro\n"
      "23 22 0:21 / /proc rw,nosuid - proc proc rw\n"
      "40 22 8:17 / /media/my\\040disk ro,relatime shared:5 master:2 - vfat /dev/sdb1 ro\n"
      "garbage line\n"
      "41 22 0:50 / /mnt/share rw - nfs4 server:/x rw\n";
  const std::vector<MountPoint> mounts = ParseMountInfo(text);
  ASSERT_EQ(mounts.size(), 4u);
  EXPECT_EQ(mounts[0].path, QStringLiteral("/"));
  EXPECT_EQ(mounts[0].type, QStringLiteral("ext4"));
  // The major number fills the upper 32 bits and the minor number the lower 32, so 8:2 becomes 8 *
  // 2^32 + 2.
  EXPECT_EQ(mounts[0].device, (uint64_t{8} << 32) | 2);
  // The line contains errors=remount-ro, so a plain search for the letters ro would report this
  // writable mount as read-only.
  EXPECT_FALSE(mounts[0].readOnly);
  // The mount table writes a space inside a path as the octal escape \040, because a bare space
  // separates fields.
  EXPECT_EQ(mounts[2].path, QStringLiteral("/media/my disk"));
  EXPECT_EQ(mounts[2].type, QStringLiteral("vfat"));
  EXPECT_TRUE(mounts[2].readOnly);

  EXPECT_TRUE(IsLocalFixedMount(mounts[0]));
  EXPECT_FALSE(IsLocalFixedMount(mounts[1]));  // pseudo
  EXPECT_FALSE(IsLocalFixedMount(mounts[2]));  // read-only
  EXPECT_FALSE(IsLocalFixedMount(mounts[3]));  // network
  // The copy differs from the accepted root mount in this one flag, so the refusal below can come
  // from nothing else.
  MountPoint removable = mounts[0];
  removable.removable = true;
  EXPECT_FALSE(IsLocalFixedMount(removable));
}

// This reads the real table of whatever machine runs the test, so it relies on the root entry
// alone and on no particular type or device.
TEST(MountInfo, ThisMachineListsItsRoot) {
  const std::vector<MountPoint> mounts = SystemFileSystem().Mounts();
  EXPECT_TRUE(std::any_of(mounts.begin(), mounts.end(), [](const MountPoint& m) { return m.path == QStringLiteral("/"); }));
}

// Environment variables belong to the whole process, so a value set in one test would leak into
// later ones. The guard must be created before the first qputenv. Its destructor then restores the
// variables even when a failed ASSERT leaves the test early.
class EnvironmentGuard {
 public:
  EnvironmentGuard()
      : data_(qgetenv("XDG_DATA_HOME")), cache_(qgetenv("XDG_CACHE_HOME")), config_(qgetenv("XDG_CONFIG_HOME")),
        home_(qgetenv("HOME")) {}
  ~EnvironmentGuard() {
    Restore("XDG_DATA_HOME", data_);
    Restore("XDG_CACHE_HOME", cache_);
    Restore("XDG_CONFIG_HOME", config_);
    Restore("HOME", home_);
  }

 private:
  static void Restore(const char* name, const QByteArray& value) {
    // A null array means the variable was not set, while an empty one means it was set to nothing.
    // Testing isEmpty instead would remove a variable that had existed with an empty value.
    if (value.isNull()) qunsetenv(name); else qputenv(name, value);
  }
  QByteArray data_, cache_, config_, home_;
};

TEST(SettingsLocations, FollowXdgVariablesAndIgnoreRelativeOnes) {
  EnvironmentGuard guard;
  qputenv("HOME", "/home/user");
  // This value ends in a slash and the other two do not, yet all three results must have exactly
  // one slash before lumaro.
  qputenv("XDG_DATA_HOME", "/xdg/data/");
  qputenv("XDG_CACHE_HOME", "/xdg/cache");
  qputenv("XDG_CONFIG_HOME", "/xdg/config");
  SettingsLocations locations = LocationsFromEnvironment();
  EXPECT_EQ(locations.dataDirectory, QStringLiteral("/xdg/data/lumaro/"));
  EXPECT_EQ(locations.cacheDirectory, QStringLiteral("/xdg/cache/lumaro/"));
  EXPECT_EQ(locations.configDirectory, QStringLiteral("/xdg/config/lumaro/"));
  // Three different reasons to fall back to the folder under HOME: a relative path, an unset
  // variable and an empty one. The locations are asked for again because the earlier result does
  // not follow later changes to the environment.
  qputenv("XDG_DATA_HOME", "relative");
  qunsetenv("XDG_CACHE_HOME");
  qputenv("XDG_CONFIG_HOME", "");
  locations = LocationsFromEnvironment();
  EXPECT_EQ(locations.dataDirectory, QStringLiteral("/home/user/.local/share/lumaro/"));
  EXPECT_EQ(locations.cacheDirectory, QStringLiteral("/home/user/.cache/lumaro/"));
  EXPECT_EQ(locations.configDirectory, QStringLiteral("/home/user/.config/lumaro/"));
}

TEST(SettingsLocations, OverrideDecidesInstallation) {
  {
    // The inner block ends the first override before the second one is created, so the two do not
    // overlap.
    ScopedLocations installed(true);
    EXPECT_TRUE(IsInstalled());
    EXPECT_EQ(SettingsFilePath(QStringLiteral("cutter.pinf")), installed.Locations().dataDirectory + QStringLiteral("cutter.pinf"));
  }
  ScopedLocations notInstalled(false);
  EXPECT_FALSE(IsInstalled());
}

TEST(Prompt, ScriptedPromptSeesExactTextAndAnswers) {
  // Neither message call below is handed this prompt, so it has to exist before they run in order
  // to receive them.
  ScriptedPrompt prompt;
  prompt.Plan(kAnswerNo);
  EXPECT_EQ(ShowMessage(QStringLiteral("是否保存这个文件?"), PromptIcon::Question, PromptButtons::YesNoCancel,
                        QStringLiteral("关闭文件")),
            kAnswerNo);
  // No answer is planned for this second message. It is still recorded, with the number appended
  // to the fixed text and the program's name as its title.
  ShowInternalError(1070);
  ASSERT_EQ(prompt.requests.size(), 2u);
  EXPECT_EQ(prompt.requests[0].title, QStringLiteral("关闭文件"));
  EXPECT_EQ(prompt.requests[0].buttons, PromptButtons::YesNoCancel);
  EXPECT_EQ(prompt.requests[1].text, QStringLiteral("程序内部出现错误! 1070"));
  EXPECT_EQ(prompt.requests[1].title, QStringLiteral("Lumaro"));
}

TEST(Prompt, ConsolePromptTakesConfiguredAnswer) {
  ConsolePrompt console;
  PromptRequest question{QStringLiteral("?"), QStringLiteral("t"), PromptIcon::Question, PromptButtons::YesNoCancel};
  EXPECT_EQ(console.Ask(question), kAnswerYes);
  console.SetAnswerForQuestions(kAnswerNo);
  EXPECT_EQ(console.Ask(question), kAnswerNo);
  // The configured No is still in force here, but it applies to the Yes/No/Cancel question. With
  // OK and Cancel the answer is Cancel, and with OK alone it is OK.
  question.buttons = PromptButtons::OkCancel;
  EXPECT_EQ(console.Ask(question), kAnswerCancel);
  question.buttons = PromptButtons::Ok;
  EXPECT_EQ(console.Ask(question), kAnswerOk);
}

TEST(LinuxFileSystem, MakesPrivateDirectoriesAndReportsSpace) {
  TempDirectory temp;
  FileSystem& fs = SystemFileSystem();
  const QString nested = temp.Path() + QStringLiteral("a/b/c/");
  ASSERT_TRUE(fs.MakeDirectory(nested));
  EXPECT_TRUE(fs.IsWritableDirectory(nested));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(nested).constData(), &st), 0);
  // The mask drops the file type bits that st_mode also carries. What remains must be access for
  // the owner and nobody else.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A failed query becomes 0 through value_or and so fails the comparison, where reading an empty
  // optional directly would not be defined.
  EXPECT_GT(fs.FreeSpace(nested).value_or(0), 0u);
  EXPECT_EQ(fs.DeviceOf(nested), fs.DeviceOf(temp.Path()));
  EXPECT_FALSE(fs.FreeSpace(temp.Path() + QStringLiteral("missing/")).has_value());
  EXPECT_FALSE(fs.IsDirectory(temp.Path() + QStringLiteral("missing/")));
}

TEST(FileAccess, ReadsTheStartOrTheWholeFileWithinItsLimit) {
  TempDirectory temp;
  const QString path = temp.Path() + QStringLiteral("limit.bin");
  const QByteArray bytes(65536, 'x');
  ASSERT_TRUE(WriteFileAtomically(path, bytes));

  // Starting at -1 shows that the call really sets the size. The size reported is that of the
  // whole file, 65536, and not the 264 bytes returned.
  qint64 size = -1;
  EXPECT_EQ(ReadFileStart(path, 264, &size), bytes.left(264));
  EXPECT_EQ(size, 65536);
  EXPECT_EQ(ReadFileToEnd(path, 65536), bytes);  // the limit itself is allowed
  // One byte above the limit makes the whole read fail; the result is not cut to 65536 bytes.
  // Without a limit the same file is read in full.
  ASSERT_TRUE(WriteFileAtomically(path, bytes + 'y'));
  EXPECT_FALSE(ReadFileToEnd(path, 65536).has_value());
  EXPECT_EQ(ReadFileToEnd(path)->size(), 65537);

  // Nothing is read from what is not there, nor from a folder.
  for (const QString& unreadable : {temp.Path() + QStringLiteral("missing"), temp.Path()}) {
    SCOPED_TRACE(unreadable.toStdString());
    EXPECT_FALSE(ReadFileStart(unreadable, 4).has_value());
    EXPECT_FALSE(ReadFileToEnd(unreadable).has_value());
    EXPECT_EQ(ReadableFile::Open(unreadable), nullptr);
  }
  EXPECT_TRUE(PathExists(temp.Path()));
  EXPECT_FALSE(PathExists(temp.Path() + QStringLiteral("missing")));
}

// The number of pixels is the larger of the two distances, and the other coordinate is rounded to
// the nearest pixel. From (0,0) to (3,1) the exact y values are 0, 1/3 and 2/3, giving 0, 0 and 1.
// Leaving out the end lets joined segments share a corner without visiting it twice, and a segment
// of no length visits nothing.
TEST(LineWalk, VisitsTheStartAndOnePixelPerStepButNotTheEnd) {
  using Path = std::vector<std::pair<int, int>>;
  const struct {
    ShapePoint from, to;
    Path pixels;
  } cases[] = {
      {{0, 0}, {3, 0}, {{0, 0}, {1, 0}, {2, 0}}},
      {{0, 0}, {0, -2}, {{0, 0}, {0, -1}}},
      {{0, 0}, {3, 1}, {{0, 0}, {1, 0}, {2, 1}}},
      {{5, 5}, {3, 3}, {{5, 5}, {4, 4}}},
      {{0, 0}, {1, 3}, {{0, 0}, {0, 1}, {1, 2}}},
      {{7, 7}, {7, 7}, {}},
  };
  for (const auto& c : cases) {
    LineWalk walk(c.from, c.to);
    Path visited;
    ShapePoint pixel;
    while (walk.Next(pixel)) visited.emplace_back(pixel.x, pixel.y);
    EXPECT_EQ(visited, c.pixels) << c.to.x << "," << c.to.y;
    EXPECT_TRUE(walk.Done());
  }
}

}  // namespace
}  // namespace lumaro::testing
