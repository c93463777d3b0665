#pragma once
// Saving, saving as and closing a document with its questions; shared by the
// editor's document class and the command-line tool.
#include <QString>
#include <functional>

#include "document/DocumentDialogs.h"
#include "document/RecentFiles.h"
#include "platform/AtomicFile.h"

namespace lumaro {

class ImageDocument;

// What the application keeps for every document.
struct DocumentSession {
  DocumentDialogs& dialogs;
  QString lastDirectory;  // where the open and save-as dialogs start
  RecentFiles recent;
  // Called after the path of a document changed (the window title follows it).
  std::function<void(ImageDocument&)> pathChanged;
  // Sounds before the question of an unsaved document (optional).
  std::function<void()> beep;
};

// Remembers the folder of a file that was opened or saved.
void RememberDirectory(DocumentSession& session, const QString& path);

// Save document: an empty path saves as; otherwise the file is written and
// its folder remembered. 1 only when the document was written.
int SaveDocument(ImageDocument& document, const QString& path, DocumentSession& session);

// Save as: proposes the name, asks for the file, and saves; the path and
// title become the new name once the save succeeded. 1 only when written.
int SaveDocumentAs(ImageDocument& document, DocumentSession& session);

// Save (Ctrl+S): save as for a document without a path.
int SaveCommand(ImageDocument& document, DocumentSession& session);

// The question before a document closes. 1 when the document may close (not
// dirty, answered No, or answered Yes and the save succeeded); 0 to keep it.
int QueryCloseDocument(ImageDocument& document, DocumentSession& session);

QString SaveQuestion();       // "是否保存这个文件?"
QString SaveQuestionTitle();  // "关闭文件"

// What a failed save says: "文件没有保存成功!", then " 原来的文件没有改变。"
// when a file was at the path before (the writer never touches it), then
// why, when the system said: the disk is full, the folder is read-only, or
// there is no permission to write there.
QString SaveFailedMessage(bool originalKept, WriteFailure failure);

}  // namespace lumaro
