// Untitled names, the save-as proposal and extension rule, and the format
// an extension selects.
#include <gtest/gtest.h>

#include <QStringList>

#include "document/DocumentNames.h"
#include "document/RecentFiles.h"

namespace lumaro::testing {
namespace {

TEST(DocumentNames, ProposedSaveName) {
  const struct {
    const char* path;
    int number;
    const char* proposed;
  } cases[] = {
      {"/pictures/old.jpg", 1, "old"},     {"/pictures/Old.JPEG", 1, "Old"},  {"/pictures/a.b.tiff", 1, "a.b"},
      {"/pictures/scan.pcx", 1, "scan.pcx"}, {"", 3, "未标题3"},            {"/pictures/", 4, "未标题4"},
      {"/pictures/x.lvd", 1, "x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProposedSaveName(QString::fromUtf8(c.path), c.number), QString::fromUtf8(c.proposed)) << c.path;
}

TEST(DocumentNames, ATypedExtensionWeWriteIsKeptElseTheFilterAddsItsOwn) {
  const struct {
    const char* name;
    FileFormat filter;
    const char* result;
  } cases[] = {
      {"/p/picos_edit.png", FileFormat::Jpeg, "/p/picos_edit.png"},  // the typed format wins over the filter
      {"/p/a.jpg", FileFormat::Jpeg, "/p/a.jpg"},
      {"/p/a.jpeg", FileFormat::Png, "/p/a.jpeg"},
      {"/p/a.jpe", FileFormat::Gif, "/p/a.jpe"},
      {"/p/a.tiff", FileFormat::Bmp, "/p/a.tiff"},
      {"/p/a.tif", FileFormat::Lvd, "/p/a.tif"},
      {"/p/a.gif", FileFormat::Tiff, "/p/a.gif"},
      {"/p/a.bmp", FileFormat::Jpeg, "/p/a.bmp"},
      {"/p/a.lvd", FileFormat::Png, "/p/a.lvd"},
      {"/p/A.JPG", FileFormat::Jpeg, "/p/A.JPG"},  // without regard to case
      {"/p/A.Png", FileFormat::Tiff, "/p/A.Png"},
      {"/p/a", FileFormat::Gif, "/p/a.gif"},
      {"/p/a", FileFormat::Jpeg, "/p/a.jpg"},
      {"/p/a", FileFormat::Tiff, "/p/a.tif"},
      {"/p/a", FileFormat::Png, "/p/a.png"},
      {"/p/a", FileFormat::Bmp, "/p/a.bmp"},
      {"/p/a", FileFormat::Lvd, "/p/a.lvd"},
      {"/p/a.png.txt", FileFormat::Png, "/p/a.png.txt.png"},  // only the last extension counts
      {"/p/a.pcx", FileFormat::Bmp, "/p/a.pcx.bmp"},
      {"/p/v1.2", FileFormat::Jpeg, "/p/v1.2.jpg"},
      {"/p/my.png/pic", FileFormat::Tiff, "/p/my.png/pic.tif"},  // a dot in a folder is no extension
      {"/p/my.photos/pic.gif", FileFormat::Jpeg, "/p/my.photos/pic.gif"},
      {"/p/.png", FileFormat::Jpeg, "/p/.png"},  // a name that is all extension saves in that format
      {"/p/a.png", FileFormat::Unknown, "/p/a.png"},
      {"/p/a", FileFormat::Unknown, "/p/a.jpg"},  // no format chosen counts as the first filter's
  };
  for (const auto& c : cases) {
    const QString result = ApplySaveFilter(QString::fromUtf8(c.name), c.filter);
    EXPECT_EQ(result, QString::fromUtf8(c.result)) << c.name << " " << int(c.filter);
    // The name the dialog gives is always one the writer takes.
    EXPECT_NE(SaveFormatOfPath(result), FileFormat::Unknown) << c.name;
  }
}

TEST(DocumentNames, ExtensionSelectsTheWriter) {
  const struct {
    const char* path;
    FileFormat format;
  } cases[] = {{"/a/photo.tiff", FileFormat::Tiff}, {"/a/p.TIF", FileFormat::Tiff},   {"/a/p.jpe", FileFormat::Jpeg},
               {"/a/p.JPEG", FileFormat::Jpeg},     {"/a/p.bmp", FileFormat::Bmp},    {"/a/p.gif", FileFormat::Gif},
               {"/a/p.png", FileFormat::Png},       {"/a/p.lvd", FileFormat::Lvd},    {"/a/p.pcx", FileFormat::Unknown},
               {"/a/p", FileFormat::Unknown},       {"/a.png/p", FileFormat::Unknown}};
  for (const auto& c : cases) EXPECT_EQ(SaveFormatOfPath(QString::fromUtf8(c.path)), c.format) << c.path;
}

// The patterns "*.x" of a dialog filter, sorted.
QStringList FilterExtensions(const QString& filter) {
  QStringList extensions;
  const QString inside = filter.section(QLatin1Char('('), -1).section(QLatin1Char(')'), 0, 0);
  for (const QString& pattern : inside.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    if (pattern.startsWith(QLatin1String("*."))) extensions.append(pattern.mid(2));
  extensions.sort();
  return extensions;
}

TEST(FileFormats, EveryExtensionNamesItsOwnFormatAndTheFiltersListIt) {
  QStringList seen;
  for (const FileFormatInfo& format : FileFormats()) {
    SCOPED_TRACE(int(format.format));
    EXPECT_EQ(FormatInfo(format.format), &format);
    ASSERT_FALSE(format.extensions.isEmpty());
    for (const QString& extension : format.extensions + format.alsoTyped) {
      EXPECT_FALSE(seen.contains(extension)) << extension.toStdString();  // one format per extension
      seen.append(extension);
      EXPECT_EQ(FormatOfExtension(extension.toUpper()), format.format) << extension.toStdString();
      EXPECT_EQ(SaveFormatOfPath(QStringLiteral("/p/a.") + extension), format.format);
    }
    // Both dialogs show exactly the listed extensions, and the save-as filter leads back to the format.
    QStringList listed = format.extensions;
    listed.sort();
    EXPECT_EQ(FilterExtensions(format.saveFilter), listed);
    EXPECT_EQ(FilterExtensions(format.openFilter), listed);
    EXPECT_EQ(FormatOfSaveFilter(format.saveFilter), format.format);
    EXPECT_EQ(ApplySaveFilter(QStringLiteral("/p/a"), format.format),
              QStringLiteral("/p/a.") + format.extensions.front());
    // A format the editor writes is one it reads back.
    EXPECT_TRUE(!format.CanWrite() || format.CanRead());
  }
  EXPECT_EQ(FormatOfSaveFilter(QStringLiteral("所有文件 (*)")), FileFormats().front().format);
}

TEST(FileFormats, DialogFiltersAreOneAFormat) {
  EXPECT_EQ(SaveAsFilters(),
            (QStringList{"JPG,JPEG文件 (*.jpg *.jpeg)", "GIF文件 (*.gif)", "TIFF文件 (*.tif *.tiff)", "PNG文件 (*.png)",
                         "BMP(24bit) (*.bmp)", "LVD文件 ( Lumaro图像编辑状态存储格式 ) (*.lvd)"}));
  EXPECT_EQ(OpenFilters(), (QStringList{"所有支持的文件格式 (*.bmp *.jpg *.jpeg *.gif *.tif *.tiff *.png *.lvd)",
                                        "JPG,JPEG文件 (*.jpg *.jpeg)", "GIF文件 (*.gif)", "TIFF文件 (*.tiff *.tif)",
                                        "PNG文件 (*.png)", "BMP (*.bmp)", "LVD文件 (*.lvd)", "所有文件 (*)"}));
  // The first open filter takes every listed extension once.
  QStringList listed;
  for (const FileFormatInfo& format : FileFormats()) listed += format.extensions;
  listed.sort();
  EXPECT_EQ(FilterExtensions(OpenFilters().front()), listed);
}

TEST(RecentFiles, FourNewestFirstEachOnce) {
  RecentFiles recent;
  for (const char* path : {"/a", "/b", "/c", "/d", "/b", "/e"}) recent.Add(QString::fromLatin1(path));
  EXPECT_EQ(recent.Entries(), (QStringList{"/e", "/b", "/d", "/c"}));
  recent.Remove(QStringLiteral("/d"));
  EXPECT_EQ(recent.Entries(), (QStringList{"/e", "/b", "/c"}));
}

}  // namespace
}  // namespace lumaro::testing
