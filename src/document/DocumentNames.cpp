/*
 * Derives proposed names, dialog filters and formats from the FileFormats table. A filter text
 * from SaveAsFilters is mapped back by exact match in FormatOfSaveFilter, and ApplySaveFilter adds
 * the extension of the format chosen. Both fall back to the first entry, so the table must not be
 * empty.
 */
#include "document/DocumentNames.h"

#include <QFileInfo>

namespace lumaro {

QString UntitledName(int number) { return QStringLiteral("未标题%1").arg(number); }

QString ProposedSaveName(const QString& path, int number) {
  if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
    return UntitledName(number);
  QString name = QFileInfo(path).fileName();
  for (const FileFormatInfo& format : FileFormats())
    for (const QString& extension : format.extensions) {
      const QString suffix = QLatin1Char('.') + extension;
      // Only one known extension is removed, in any case of letters: if png and jpg are known,
      // a.png.JPG becomes a.png.
      if (name.endsWith(suffix, Qt::CaseInsensitive)) {
        name.chop(suffix.size());
        return name;
      }
    }
  return name;
}

QStringList SaveAsFilters() {
  QStringList filters;
  for (const FileFormatInfo& format : FileFormats()) filters.append(format.saveFilter);
  return filters;
}

FileFormat FormatOfSaveFilter(const QString& filter) {
  for (const FileFormatInfo& format : FileFormats())
    if (format.saveFilter == filter) return format.format;
  return FileFormats().front().format;
}

QStringList OpenFilters() {
  // Every extension, the formats in the order of their numbers.
  QStringList patterns;
  // The loop ends at the first number without a format, so the format numbers must follow each
  // other without gaps.
  for (int number = int(FileFormat::Unknown) + 1; const FileFormatInfo* format = FormatInfo(FileFormat(number)); ++number)
    for (const QString& extension : format->extensions) patterns.append(QStringLiteral("*.") + extension);
  QStringList filters{QStringLiteral("所有支持的文件格式 (%1)").arg(patterns.join(QLatin1Char(' ')))};
  for (const FileFormatInfo& format : FileFormats()) filters.append(format.openFilter);
  filters.append(QStringLiteral("所有文件 (*)"));
  return filters;
}

QString ApplySaveFilter(const QString& name, FileFormat chosen) {
  // A known extension typed by the user wins over the chosen filter; an unknown one is kept as
  // part of the name and the filter's extension is added after it.
  if (SaveFormatOfPath(name) != FileFormat::Unknown) return name;
  const FileFormatInfo* format = FormatInfo(chosen);
  if (!format) format = &FileFormats().front();
  return name + QLatin1Char('.') + format->extensions.front();
}

FileFormat SaveFormatOfPath(const QString& path) { return FormatOfExtension(QFileInfo(path).suffix()); }

QString DirectoryOfFile(const QString& path) { return QFileInfo(path).absolutePath(); }

}  // namespace lumaro
