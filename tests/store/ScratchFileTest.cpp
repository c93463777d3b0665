// The real scratch file on this machine: private, locked, numbered, removed,
// and reached through either kind of view.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "ScriptedPrompt.h"
#include "TempDirectory.h"
#include "store/FileDynamicStore.h"
#include "store/StoreView.h"

namespace lumaro::testing {
namespace {

using namespace store_layout;
constexpr uint32_t D = kDataStart;

QString Name(const QString& dir, int n) { return dir + QStringLiteral("Lumaro Temp00%1.temp").arg(n); }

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
  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const QByteArray first = QFile::encodeName(Name(temp.Path(), 1));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Another process holds "Lumaro Temp001.temp".
    const int fd = ::open(first.constData(), O_RDWR | O_CREAT, 0600);
    char byte = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? 'y' : 'n';
    (void)!::write(ready[1], &byte, 1);
    (void)!::read(release[0], &byte, 1);
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  {
    FileDynamicStore store(*fs);
    ASSERT_EQ(store.Open(temp.Path()), 1);
    EXPECT_EQ(store.FilePath(), Name(temp.Path(), 2));
    // A second store of this process takes the next number.
    FileDynamicStore other(*fs);
    ASSERT_EQ(other.Open(temp.Path()), 1);
    EXPECT_EQ(other.FilePath(), Name(temp.Path(), 3));
  }
  (void)!::write(release[1], "x", 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The holder has gone: its stale file is taken over and emptied.
  FileDynamicStore store(*fs);
  ASSERT_EQ(store.Open(temp.Path()), 1);
  EXPECT_EQ(store.FilePath(), Name(temp.Path(), 1));
  EXPECT_EQ(QFileInfo(Name(temp.Path(), 1)).size(), D);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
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
}

INSTANTIATE_TEST_SUITE_P(Store, ScratchFileTest, ::testing::Values(ViewMapping::Persistent, ViewMapping::PerView),
                         [](const auto& info) {
                           return std::string(info.param == ViewMapping::Persistent ? "Persistent" : "PerView");
                         });

}  // namespace
}  // namespace lumaro::testing
