#pragma once
// Names of documents and files: the untitled name, the name proposed by save
// as, the extension a save-as filter adds, and the format an extension saves.
#include <QString>
#include <QStringList>

namespace lumaro {

// "未标题%d".
QString UntitledName(int number);

// The save-as proposal: the file name of path without a known image
// extension (compared without regard to case), or the untitled name when
// the document has no path (a path ending in a separator counts as none).
QString ProposedSaveName(const QString& path, int number);

// The filters of the save-as dialog, in order (the first is preselected).
enum SaveFilter : int { kFilterJpeg = 0, kFilterGif, kFilterTiff, kFilterPng, kFilterBmp, kFilterLvd };
QStringList SaveAsFilters();
// The filters of the open dialog, in order.
QStringList OpenFilters();

// The name chosen in the save-as dialog: kept as typed when its file name
// ends in the extension of a format we write (whichever filter is chosen,
// without regard to case), so that this extension decides the format;
// otherwise the name with the chosen filter's extension appended.
QString ApplySaveFilter(const QString& name, int filter);

// Formats of the writer dispatch.
enum SaveFormat : int { kSaveUnknown = 0, kSaveBmp, kSaveJpeg, kSaveGif, kSaveTiff, kSavePng, kSaveLvd };
// The format a path's extension selects (without regard to case).
int SaveFormatOfPath(const QString& path);

// The folder of a file, kept as the last-used directory after an open or a save.
QString DirectoryOfFile(const QString& path);

}  // namespace lumaro
