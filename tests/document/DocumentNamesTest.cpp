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
    int filter;
    const char* result;
  } cases[] = {
      {"/p/picos_edit.png", kFilterJpeg, "/p/picos_edit.png"},  // the typed format wins over the filter
      {"/p/a.jpg", kFilterJpeg, "/p/a.jpg"},
      {"/p/a.jpeg", kFilterPng, "/p/a.jpeg"},
      {"/p/a.jpe", kFilterGif, "/p/a.jpe"},
      {"/p/a.tiff", kFilterBmp, "/p/a.tiff"},
      {"/p/a.tif", kFilterLvd, "/p/a.tif"},
      {"/p/a.gif", kFilterTiff, "/p/a.gif"},
      {"/p/a.bmp", kFilterJpeg, "/p/a.bmp"},
      {"/p/a.lvd", kFilterPng, "/p/a.lvd"},
      {"/p/A.JPG", kFilterJpeg, "/p/A.JPG"},  // without regard to case
      {"/p/A.Png", kFilterTiff, "/p/A.Png"},
      {"/p/a", kFilterGif, "/p/a.gif"},
      {"/p/a", kFilterJpeg, "/p/a.jpg"},
      {"/p/a", kFilterTiff, "/p/a.tif"},
      {"/p/a", kFilterPng, "/p/a.png"},
      {"/p/a", kFilterBmp, "/p/a.bmp"},
      {"/p/a", kFilterLvd, "/p/a.lvd"},
      {"/p/a.png.txt", kFilterPng, "/p/a.png.txt.png"},  // only the last extension counts
      {"/p/a.pcx", kFilterBmp, "/p/a.pcx.bmp"},
      {"/p/v1.2", kFilterJpeg, "/p/v1.2.jpg"},
      {"/p/my.png/pic", kFilterTiff, "/p/my.png/pic.tif"},  // a dot in a folder is no extension
      {"/p/my.photos/pic.gif", kFilterJpeg, "/p/my.photos/pic.gif"},
      {"/p/.png", kFilterJpeg, "/p/.png"},  // a name that is all extension saves in that format
      {"/p/a.png", -1, "/p/a.png"},
      {"/p/a", 99, "/p/a.jpg"},  // an unknown filter counts as the first
  };
  for (const auto& c : cases) {
    const QString result = ApplySaveFilter(QString::fromUtf8(c.name), c.filter);
    EXPECT_EQ(result, QString::fromUtf8(c.result)) << c.name << " " << c.filter;
    // The name the dialog gives is always one the writer takes.
    EXPECT_NE(SaveFormatOfPath(result), kSaveUnknown) << c.name;
  }
}

TEST(DocumentNames, ExtensionSelectsTheWriter) {
  const struct {
    const char* path;
    int format;
  } cases[] = {{"/a/photo.tiff", kSaveTiff}, {"/a/p.TIF", kSaveTiff}, {"/a/p.jpe", kSaveJpeg}, {"/a/p.JPEG", kSaveJpeg},
               {"/a/p.bmp", kSaveBmp},       {"/a/p.gif", kSaveGif},  {"/a/p.png", kSavePng},  {"/a/p.lvd", kSaveLvd},
               {"/a/p.pcx", kSaveUnknown},   {"/a/p", kSaveUnknown},  {"/a.png/p", kSaveUnknown}};
  for (const auto& c : cases) EXPECT_EQ(SaveFormatOfPath(QString::fromUtf8(c.path)), c.format) << c.path;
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
