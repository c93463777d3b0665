#pragma once
// The framework document of one open image: it owns the ImageDocument and
// carries out the document's part of new and open.
#include <QString>

#include "document/DocumentFiles.h"
#include "document/ImageDocument.h"

namespace lumaro {

class Workspace;

class CLumaroDoc {
 public:
  explicit CLumaroDoc(Workspace& workspace);

  // New document: declines the first request after start and any request
  // while the tool host is busy; otherwise takes the next document number and
  // runs NewImage. 1 or 0.
  int OnNewDocument(DocumentDialogs& dialogs);
  // Open document: OpenImage with the next number; the folder is remembered. 1 or 0.
  int OnOpenDocument(const QString& path, DocumentSession& session);

  ImageDocument& Image() { return image_; }
  const ImageDocument& Image() const { return image_; }
  QString Title() const { return image_.Title(); }

 private:
  int NextNumber();

  Workspace& workspace_;
  ImageDocument image_;
};

}  // namespace lumaro
