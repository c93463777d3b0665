// The recent-file list kept between runs: its file read as hostile input,
// written only when the list changed, and read back as it was written.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <random>

#include "TempDirectory.h"
#include "document/RecentFiles.h"

namespace lumaro::testing {
namespace {

QByteArray Bytes(const char* text, size_t size) { return QByteArray(text, qsizetype(size)); }
template <size_t N>
QByteArray Bytes(const char (&text)[N]) { return Bytes(text, N - 1); }

TEST(RecentFilesFile, DamagedAndHostileContent) {
  const QString longest = QLatin1Char('/') + QString(4095, QLatin1Char('x'));  // 4096 bytes
  const struct {
    const char* name;
    QByteArray bytes;
    QStringList expected;
  } cases[] = {
      {"empty", QByteArray(), {}},
      {"plain", Bytes("/a\n/b\n"), {"/a", "/b"}},
      {"no last newline", Bytes("/a\n/b"), {"/a", "/b"}},
      {"blank lines", Bytes("\n\n/a\n\n"), {"/a"}},
      {"relative and home paths", Bytes("a/b\n~/c\n/d\n"), {"/d"}},
      {"carriage returns", Bytes("/a\r\n/b\n"), {"/b"}},
      {"nul and other controls", Bytes("/a\0b\n/c\x1b[2J\n/d\x7f\n/e\n"), {"/e"}},
      {"invalid utf-8", Bytes("/bad\xff\n/cut\xe5\x9b\n/ok\n"), {"/ok"}},
      {"overlong utf-8 slash", Bytes("/a\xc0\xaf..\xc0\xaf" "b\n/c\n"), {"/c"}},
      {"chinese", Bytes("/图片/照片 1.jpg\n"), {QStringLiteral("/图片/照片 1.jpg")}},
      {"duplicates", Bytes("/a\n/a\n/b\n/a\n"), {"/a", "/b"}},
      {"overlong list", Bytes("/1\n/2\n/3\n/4\n/5\n/6\n/7\n"), {"/1", "/2", "/3", "/4"}},
      {"longest path", (longest + QStringLiteral("\n/b\n")).toUtf8(), {longest, "/b"}},
      {"path too long", (longest + QStringLiteral("y\n/b\n")).toUtf8(), {"/b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(RecentFiles::ParseFile(c.bytes), c.expected) << c.name;

  // Random bytes give at most four absolute paths, each of which the list
  // writes back as it read it.
  std::mt19937 random(18);
  for (int round = 0; round < 200; ++round) {
    QByteArray noise(int(random() % 3000), '\0');
    for (char& b : noise) b = char(random() % 4 == 0 ? '/' : random() % 8 == 0 ? '\n' : random());
    const QStringList paths = RecentFiles::ParseFile(noise);
    ASSERT_LE(paths.size(), RecentFiles::kMaxEntries);
    for (const QString& path : paths) ASSERT_TRUE(path.startsWith(QLatin1Char('/')));
    RecentFiles list;
    list.SetEntries(paths);
    ASSERT_EQ(RecentFiles::ParseFile(list.FileBytes()), paths);
  }
}

TEST(RecentFilesFile, KeptBetweenRunsAndWrittenOnlyWhenChanged) {
  TempDirectory temp;
  const QString path = temp.Path() + QStringLiteral("config/lumaro/recent-files");
  RecentFiles first;
  first.Load(path);  // no file yet
  EXPECT_TRUE(first.Entries().isEmpty());
  EXPECT_TRUE(first.Save(path));
  EXPECT_FALSE(QFileInfo::exists(path));  // nothing changed, nothing written
  for (const char* file : {"/p/a.jpg", "/p/b.png"}) first.Add(QString::fromUtf8(file));
  first.Add(QStringLiteral("/p/新\n行.jpg"));  // a name no line can hold: listed, not kept
  ASSERT_TRUE(first.Save(path));
  // The folder is the user's alone.
  const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::WriteOther | QFile::ExeOther;
  EXPECT_FALSE(QFileInfo(QFileInfo(path).path()).permissions() & others);

  RecentFiles second;
  second.Load(path);
  EXPECT_EQ(second.Entries(), (QStringList{"/p/b.png", "/p/a.jpg"}));

  // A file above the size limit is ignored as a whole.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("/p/c.jpg\n");
  file.write(QByteArray(RecentFiles::kMaxFileBytes, '\n'));
  file.close();
  RecentFiles third;
  third.Load(path);
  EXPECT_TRUE(third.Entries().isEmpty());
}

}  // namespace
}  // namespace lumaro::testing
