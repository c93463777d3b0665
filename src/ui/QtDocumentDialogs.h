#pragma once
// The document dialogs shown as windows: new image, JPEG and TIFF options,
// save as and open.
#include <QStringList>

#include "document/DocumentDialogs.h"

class QWidget;

namespace lumaro {

class QtDocumentDialogs : public DocumentDialogs {
 public:
  // presetPath: the new-image presets file, empty when not installed.
  QtDocumentDialogs(QWidget* parent, QString presetPath) : parent_(parent), presetPath_(std::move(presetPath)) {}

  std::optional<NewImageSize> AskNewImage() override;
  std::optional<int> AskJpegOptions() override;
  std::optional<TiffChoice> AskTiffOptions() override;
  QString AskSaveAsPath(const QString& proposedName, const QString& directory) override;

  // The open dialog "打开位图文件" with multiple selection; nothing when cancelled.
  std::optional<QStringList> AskOpenPaths(const QString& directory);

  // The JPEG quality index confirmed last (8 at start-up).
  int jpegQualityIndex = 8;

 private:
  QWidget* parent_;
  QString presetPath_;
};

}  // namespace lumaro
