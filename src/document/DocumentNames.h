#pragma once
// Names of documents and files: the untitled name, the name proposed by save
// as, the dialogs' filters, the extension a save-as filter adds, and the
// format an extension saves (the names come from the rows of FileFormats.h).
#include <QString>
#include <QStringList>

#include "document/FileFormats.h"

namespace lumaro {

// "未标题%d".
QString UntitledName(int number);

// The save-as proposal: the file name of path without an extension the
// dialogs list (compared without regard to case), or the untitled name when
// the document has no path (a path ending in a separator counts as none).
QString ProposedSaveName(const QString& path, int number);

// The filters of the save-as dialog, one a format, in order (the first is preselected).
QStringList SaveAsFilters();
// The format of a save-as filter; the first filter's for a text that is none.
FileFormat FormatOfSaveFilter(const QString& filter);
// The filters of the open dialog: every format's extensions at once, each
// format, and every file.
QStringList OpenFilters();

// The name chosen in the save-as dialog: kept as typed when its file name
// ends in the extension of a format we write (whichever filter is chosen,
// without regard to case), so that this extension decides the format;
// otherwise the name with the chosen format's extension appended.
QString ApplySaveFilter(const QString& name, FileFormat chosen);

// The format a path's extension selects (without regard to case).
FileFormat SaveFormatOfPath(const QString& path);

// The folder of a file, kept as the last-used directory after an open or a save.
QString DirectoryOfFile(const QString& path);

}  // namespace lumaro
