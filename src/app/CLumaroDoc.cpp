/*
 * Carries out new and open for one image, drawing its number from the counter the Workspace shares
 * among documents.
 */
#include "app/CLumaroDoc.h"

#include "workspace/Workspace.h"

namespace lumaro {

CLumaroDoc::CLumaroDoc(Workspace& workspace) : workspace_(workspace), image_(workspace) {}

int CLumaroDoc::NextNumber() { return workspace_.NextDocumentNumber(); }

int CLumaroDoc::OnNewDocument(DocumentDialogs& dialogs) {
  // The request the start-up makes by itself opens nothing.
  if (workspace_.TakeFirstNewRequest()) return 0;
  // Declined requests return before NextNumber is called, so they draw no document number.
  if (workspace_.toolHost.IsBusy()) return 0;
  return image_.NewImage(NextNumber(), dialogs);
}

int CLumaroDoc::OnOpenDocument(const QString& path, DocumentSession& session) {
  if (image_.OpenImage(path, NextNumber()) != 1) return 0;
  RememberDirectory(session, path);
  return 1;
}

}  // namespace lumaro
