// The real scratch file on this machine: private, locked, numbered, removed,
// and reached through either kind of view.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "ScriptedPrompt.h"
#include "TempDirectory.h"
#include "store/FileDynamicStore.h"
#include "store/StoreView.h"

namespace lumaro::testing {
namespace {

using namespace store_layout;
constexpr uint32_t D = kDataStart;

QString Name(const QString& dir, int n) { return dir + QStringLiteral("Lumaro Temp00%1.temp").arg(n); }

// A child process that runs work and then waits until it is let go or killed.
// work's answer (true when it did what the test needs) is the child's first word.
class ChildProcess {
 public:
  explicit ChildProcess(const std::function<bool()>& work) {
    if (::pipe(ready_) != 0 || ::pipe(release_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      char byte = work() ? 'y' : 'n';
      (void)!::write(ready_[1], &byte, 1);
      (void)!::read(release_[0], &byte, 1);
      ::_exit(0);
    }
  }
  ~ChildProcess() {
    End(false);
    for (int fd : {ready_[0], ready_[1], release_[0], release_[1]}) ::close(fd);
  }
  // True when the child did its work and is waiting.
  bool Ready() {
    char byte = 0;
    return pid_ > 0 && ::read(ready_[0], &byte, 1) == 1 && byte == 'y';
  }
  // Lets the child end on its own, or kills it at once (it cleans nothing up).
  void End(bool kill) {
    if (pid_ <= 0) return;
    if (kill) ::kill(pid_, SIGKILL);
    else (void)!::write(release_[1], "x", 1);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  int ready_[2] = {-1, -1};
  int release_[2] = {-1, -1};
  pid_t pid_ = -1;
};

// Another process holds the file of path with the scratch file's lock.
std::function<bool()> HoldLock(const QString& path) {
  return [name = QFile::encodeName(path)] {
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT, 0600);
    return fd >= 0 && ::flock(fd, LOCK_EX) == 0;
  };
}

class ScratchFileTest : public ::testing::TestWithParam<ViewMapping> {
 protected:
  TempDirectory temp;
  ScriptedPrompt prompt;
  std::unique_ptr<FileSystem> fs = MakeLinuxFileSystem(GetParam());
};

TEST_P(ScratchFileTest, PrivateFileHoldsBlocksAndGoesWithTheStore) {
  const QString path = Name(temp.Path(), 1);
  {
    FileDynamicStore store(*fs);
    ASSERT_EQ(store.Open(temp.Path()), 1);
    EXPECT_EQ(store.FilePath(), path);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(static_cast<uint64_t>(st.st_size), D);

    const uint32_t width = 1000, height = 300, stride = width * 4;
    const BlockId layer = store.AllocBlock(uint64_t{stride} * height);
    ASSERT_NE(layer, 0u);
    for (uint32_t row = 0; row < height; ++row) {
      StoreView view = StoreView::OfBlock(store, layer, uint64_t{row} * stride, stride);
      ASSERT_TRUE(view);
      std::memset(view.data(), static_cast<int>(row & 0xff), stride);
    }
    StoreView whole = StoreView::WholeBlock(store, layer);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole.Flush(), 1);
    EXPECT_EQ(whole.data()[299 * stride + 5], 299 & 0xff);
    EXPECT_EQ(store.CheckBlock(layer), 1);
    EXPECT_EQ(store.CheckFile(), 1);
    whole.Release();
    store.FreeBlock(layer);
    store.Compact();
    EXPECT_EQ(QFileInfo(path).size(), D);
  }
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(prompt.texts.isEmpty());
}

// The persistent mapping lets go of its pages after every view here: what
// was written stays, and the file says the same.
TEST(ScratchFilePages, PagesLetGoKeepTheirContents) {
  TempDirectory temp;
  ScriptedPrompt prompt;
  std::unique_ptr<FileSystem> fs = MakeLinuxFileSystem(ViewMapping::Persistent, 1);
  FileDynamicStore store(*fs);
  ASSERT_EQ(store.Open(temp.Path()), 1);
  const uint32_t stride = 4096 * 3, rows = 64;
  const BlockId block = store.AllocBlock(uint64_t{stride} * rows);
  ASSERT_NE(block, 0u);
  for (uint32_t row = 0; row < rows; ++row) {
    StoreView view = StoreView::OfBlock(store, block, uint64_t{row} * stride, stride);
    ASSERT_TRUE(view);
    for (uint32_t i = 0; i < stride; ++i) view.data()[i] = static_cast<uint8_t>(row * 7 + i);
  }
  for (uint32_t row = 0; row < rows; ++row) {
    StoreView view = StoreView::OfBlock(store, block, uint64_t{row} * stride, stride);
    ASSERT_TRUE(view);
    for (uint32_t i = 0; i < stride; i += 509) ASSERT_EQ(view.data()[i], static_cast<uint8_t>(row * 7 + i)) << row;
  }
  EXPECT_EQ(store.CheckBlock(block), 1);
  EXPECT_EQ(store.CheckFile(), 1);
}

TEST_P(ScratchFileTest, NameHeldByAnotherProcessIsSkipped) {
  ChildProcess holder(HoldLock(Name(temp.Path(), 1)));
  ASSERT_TRUE(holder.Ready());
  {
    FileDynamicStore store(*fs);
    ASSERT_EQ(store.Open(temp.Path()), 1);
    EXPECT_EQ(store.FilePath(), Name(temp.Path(), 2));
    // A second store of this process takes the next number.
    FileDynamicStore other(*fs);
    ASSERT_EQ(other.Open(temp.Path()), 1);
    EXPECT_EQ(other.FilePath(), Name(temp.Path(), 3));
  }
  holder.End(false);
  // The holder has gone: its stale file is removed and the name is free again.
  FileDynamicStore store(*fs);
  ASSERT_EQ(store.Open(temp.Path()), 1);
  EXPECT_EQ(store.FilePath(), Name(temp.Path(), 1));
  EXPECT_EQ(QFileInfo(Name(temp.Path(), 1)).size(), D);
}

// A run killed while another held the first name leaves "Lumaro Temp002.temp";
// the next run removes it although it gets the first name itself. A file that
// a live process holds (here through a second open descriptor, whose lock is
// its own) is left as it is.
TEST_P(ScratchFileTest, KilledRunsFileIsRemovedByTheNextRun) {
  const QString dir = temp.Path();
  ChildProcess first(HoldLock(Name(dir, 1)));
  ASSERT_TRUE(first.Ready());
  ChildProcess killed([&] {
    ScriptedPrompt quiet;
    auto* store = new FileDynamicStore(*fs);  // never destroyed: the run is killed
    return store->Open(dir) == 1 && store->FilePath() == Name(dir, 2) && store->AllocBlock(1 << 20) != 0;
  });
  ASSERT_TRUE(killed.Ready());
  killed.End(true);
  ASSERT_TRUE(QFileInfo::exists(Name(dir, 2)));
  first.End(false);

  const QByteArray live = QFile::encodeName(Name(dir, 3));
  const int liveFile = ::open(live.constData(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(liveFile, 0);
  ASSERT_EQ(::flock(liveFile, LOCK_EX), 0);
  ASSERT_EQ(::write(liveFile, "live", 4), 4);
  {
    FileDynamicStore store(*fs);
    ASSERT_EQ(store.Open(dir), 1);
    EXPECT_EQ(store.FilePath(), Name(dir, 1));
    EXPECT_FALSE(QFileInfo::exists(Name(dir, 2)));
    EXPECT_EQ(QFileInfo(Name(dir, 3)).size(), 4);
  }
  EXPECT_TRUE(QFileInfo::exists(Name(dir, 3)));
  ::close(liveFile);
  EXPECT_TRUE(prompt.texts.isEmpty());
}

// The tenth run at once: every name is held by a running copy, and it says so.
TEST_P(ScratchFileTest, EveryNameHeldFailsAndSaysSo) {
  std::vector<std::unique_ptr<FileDynamicStore>> running;
  for (int n = 1; n <= kScratchNames; ++n) {
    running.push_back(std::make_unique<FileDynamicStore>(*fs));
    ASSERT_EQ(running.back()->Open(temp.Path()), 1);
  }
  FileDynamicStore tenth(*fs);
  EXPECT_EQ(tenth.Open(temp.Path()), 0);
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("暂存盘文件未能建立，程序不能启动。\n暂存盘文件名 Lumaro Temp001.temp 至 "
                                                     "Lumaro Temp009.temp 都被其他正在运行的Lumaro占用。")});
  running.clear();
  EXPECT_EQ(QDir(temp.Path()).entryList(QDir::Files), QStringList{});
}

TEST_P(ScratchFileTest, LinkInPlaceOfTheFileIsNotFollowed) {
  const QString target = temp.Path() + QStringLiteral("precious.txt");
  {
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
  }
  ASSERT_TRUE(QFile::link(target, Name(temp.Path(), 1)));
  FileDynamicStore store(*fs);
  ASSERT_EQ(store.Open(temp.Path()), 1);
  EXPECT_EQ(store.FilePath(), Name(temp.Path(), 2));
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("keep me"));
  EXPECT_TRUE(QFileInfo(Name(temp.Path(), 1)).isSymLink());
}

INSTANTIATE_TEST_SUITE_P(Store, ScratchFileTest, ::testing::Values(ViewMapping::Persistent, ViewMapping::PerView),
                         [](const auto& info) {
                           return std::string(info.param == ViewMapping::Persistent ? "Persistent" : "PerView");
                         });

}  // namespace
}  // namespace lumaro::testing
