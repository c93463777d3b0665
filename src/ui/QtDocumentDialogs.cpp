/*
 * Asks the user for image sizes, format options and file names through dialogs that block until
 * they are closed. A cancelled new-image or open dialog gives an empty optional, and a cancelled
 * save dialog an empty path, so callers can tell a cancel from an answer.
 */
#include "ui/QtDocumentDialogs.h"

#include <QDir>
#include <QFileDialog>

#include "document/DocumentNames.h"
#include "platform/MessagePrompt.h"
#include "ui/NewImageDialog.h"
#include "ui/RasterOptionsDialogs.h"

namespace lumaro {

std::optional<NewImageSize> QtDocumentDialogs::AskNewImage() {
  NewImageDialog dialog(presetPath_, parent_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Holds a size here, because NewImageDialog::accept() closes the dialog only once one was
  // computed.
  return dialog.Result();
}

std::optional<int> QtDocumentDialogs::AskJpegOptions() { return RunJpegOptionsDialog(jpegQualityIndex, parent_); }

std::optional<TiffChoice> QtDocumentDialogs::AskTiffOptions() { return RunTiffOptionsDialog(parent_); }

QString QtDocumentDialogs::AskSaveAsPath(const QString& proposedName, const QString& directory) {
  QFileDialog dialog(parent_, QStringLiteral("另存为图像文件"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(SaveAsFilters());
  dialog.selectNameFilter(SaveAsFilters().first());
  // The filter decides the extension; the dialog must not add one of its own.
  dialog.setDefaultSuffix(QString());
  // The overwrite question comes after the extension is known (below).
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  // A directory that no longer exists is skipped, and the dialog starts in its own default.
  if (!directory.isEmpty() && QDir(directory).exists()) dialog.setDirectory(directory);
  dialog.selectFile(proposedName);
  // Any answer but yes to the overwrite question shows the same dialog again, so the user can pick
  // another name; only cancelling ends the loop without a path.
  while (dialog.exec() == QDialog::Accepted) {
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return {};
    // The existence test must use this final path: the name as typed may lack the extension that
    // the chosen filter gives it.
    const QString path = ApplySaveFilter(files.first(), FormatOfSaveFilter(dialog.selectedNameFilter()));
    if (!QFileInfo::exists(path)) return path;
    const int answer = ShowMessage(QStringLiteral("%1 已经存在。\n要替换它吗?").arg(QFileInfo(path).fileName()),
                                   PromptIcon::Warning, PromptButtons::YesNo, QStringLiteral("另存为图像文件"));
    if (answer == kAnswerYes) return path;
  }
  return {};
}

// Several files can be chosen at once, and they come back together in one list.
std::optional<QStringList> QtDocumentDialogs::AskOpenPaths(const QString& directory) {
  QFileDialog dialog(parent_, QStringLiteral("打开位图文件"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters(OpenFilters());
  if (!directory.isEmpty() && QDir(directory).exists()) dialog.setDirectory(directory);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.selectedFiles();
}

}  // namespace lumaro
