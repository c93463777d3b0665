#include "document/DocumentNames.h"

#include <QFileInfo>

namespace lumaro {

QString UntitledName(int number) { return QStringLiteral("未标题%1").arg(number); }

QString ProposedSaveName(const QString& path, int number) {
  if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
    return UntitledName(number);
  QString name = QFileInfo(path).fileName();
  static const char* const kKnown[] = {".jpg", ".gif", ".tif", ".png", ".bmp", ".lvd", ".jpeg", ".tiff"};
  for (const char* extension : kKnown) {
    const QString suffix = QString::fromLatin1(extension);
    if (name.endsWith(suffix, Qt::CaseInsensitive)) {
      name.chop(suffix.size());
      break;
    }
  }
  return name;
}

QStringList SaveAsFilters() {
  return {QStringLiteral("JPG,JPEG文件 (*.jpg *.jpeg)"), QStringLiteral("GIF文件 (*.gif)"),
          QStringLiteral("TIFF文件 (*.tif *.tiff)"),      QStringLiteral("PNG文件 (*.png)"),
          QStringLiteral("BMP(24bit) (*.bmp)"),          QStringLiteral("LVD文件 ( Lumaro图像编辑状态存储格式 ) (*.lvd)")};
}

QStringList OpenFilters() {
  return {QStringLiteral("所有支持的文件格式 (*.bmp *.jpg *.jpeg *.gif *.tif *.tiff *.png *.lvd)"),
          QStringLiteral("JPG,JPEG文件 (*.jpg *.jpeg)"),
          QStringLiteral("GIF文件 (*.gif)"),
          QStringLiteral("TIFF文件 (*.tiff *.tif)"),
          QStringLiteral("PNG文件 (*.png)"),
          QStringLiteral("BMP (*.bmp)"),
          QStringLiteral("LVD文件 (*.lvd)"),
          QStringLiteral("所有文件 (*)")};
}

QString ApplySaveFilter(const QString& name, int filter) {
  if (SaveFormatOfPath(name) != kSaveUnknown) return name;
  static const char* const kExtensions[] = {".jpg", ".gif", ".tif", ".png", ".bmp", ".lvd"};
  if (filter < kFilterJpeg || filter > kFilterLvd) filter = kFilterJpeg;
  return name + QString::fromLatin1(kExtensions[filter]);
}

int SaveFormatOfPath(const QString& path) {
  const QString extension = QFileInfo(path).suffix().toLower();
  if (extension == QLatin1String("lvd")) return kSaveLvd;
  if (extension == QLatin1String("bmp")) return kSaveBmp;
  if (extension == QLatin1String("jpg") || extension == QLatin1String("jpe") || extension == QLatin1String("jpeg"))
    return kSaveJpeg;
  if (extension == QLatin1String("gif")) return kSaveGif;
  if (extension == QLatin1String("tif") || extension == QLatin1String("tiff")) return kSaveTiff;
  if (extension == QLatin1String("png")) return kSavePng;
  return kSaveUnknown;
}

QString DirectoryOfFile(const QString& path) { return QFileInfo(path).absolutePath(); }

}  // namespace lumaro
