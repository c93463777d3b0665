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

TEST(DocumentNames, SaveFilterAddsItsExtensionWithCase) {
  const struct {
    const char* name;
    int filter;
    const char* result;
  } cases[] = {
      {"a.jpg", kFilterJpeg, "a.jpg"},   {"a.jpeg", kFilterJpeg, "a.jpeg"}, {"A.JPG", kFilterJpeg, "A.JPG.jpg"},
      {"a", kFilterGif, "a.gif"},        {"a.tiff", kFilterTiff, "a.tiff"}, {"a.png", kFilterTiff, "a.png.tif"},
      {"a.png", kFilterPng, "a.png"},    {"a", kFilterBmp, "a.bmp"},        {"a.lvd", kFilterLvd, "a.lvd"},
      {"a.jpeg", kFilterPng, "a.jpeg.png"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ApplySaveFilter(QString::fromUtf8(c.name), c.filter), QString::fromUtf8(c.result)) << c.name;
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
