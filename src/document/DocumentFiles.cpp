/*
 * Carries a document through saving, saving as and the question before closing. SaveDocument and
 * SaveDocumentAs call each other: an empty path goes to the dialog, and the name chosen there
 * comes back as a path that is not empty, so the exchange ends after one round. The session's
 * folder and recent list change only when the write returned 1.
 */
#include "document/DocumentFiles.h"

#include "document/DocumentNames.h"
#include "document/ImageDocument.h"
#include "platform/MessagePrompt.h"

namespace lumaro {

QString SaveQuestion() { return QStringLiteral("是否保存这个文件?"); }
QString SaveQuestionTitle() { return QStringLiteral("关闭文件"); }

QString SaveFailedMessage(bool originalKept, WriteFailure failure) {
  QString reason;
  switch (failure) {
    case WriteFailure::DiskFull: reason = QStringLiteral("磁盘已满。"); break;
    case WriteFailure::ReadOnly: reason = QStringLiteral("文件夹是只读的。"); break;
    case WriteFailure::NoPermission: reason = QStringLiteral("没有写入的权限。"); break;
    case WriteFailure::None:
    case WriteFailure::Other: break;
  }
  QString message = QStringLiteral("文件没有保存成功!");
  if (originalKept) message += QStringLiteral(" 原来的文件没有改变。");
  // The sentence about the kept file ends in a full-width stop and needs no space after it; the
  // opening one ends in a plain exclamation mark and does.
  if (!reason.isEmpty()) message += (originalKept ? QString() : QStringLiteral(" ")) + reason;
  return message;
}

void RememberDirectory(DocumentSession& session, const QString& path) {
  if (!path.isEmpty()) session.lastDirectory = DirectoryOfFile(path);
}

int SaveDocument(ImageDocument& document, const QString& path, DocumentSession& session) {
  if (path.isEmpty()) return SaveDocumentAs(document, session);
  const int result = document.SaveToFile(path, session.dialogs);
  if (result == 1) {
    RememberDirectory(session, path);
    session.recent.Add(path);
  }
  return result;
}

int SaveDocumentAs(ImageDocument& document, DocumentSession& session) {
  const QString proposed = ProposedSaveName(document.Path(), document.Number());
  const QString name = session.dialogs.AskSaveAsPath(proposed, session.lastDirectory);
  if (name.isEmpty()) return 0;
  const int result = SaveDocument(document, name, session);
  if (result == 1) {
    // Set only after the write, so a failed or cancelled save as leaves the document with its old
    // path.
    document.SetPath(name);
    if (session.pathChanged) session.pathChanged(document);
  }
  return result;
}

int SaveCommand(ImageDocument& document, DocumentSession& session) {
  return SaveDocument(document, document.Path(), session);
}

int QueryCloseDocument(ImageDocument& document, DocumentSession& session) {
  if (document.Dirty() != 1) return 1;
  if (session.beep) session.beep();
  const int answer = ShowMessage(SaveQuestion(), PromptIcon::Question, PromptButtons::YesNoCancel, SaveQuestionTitle());
  if (answer == kAnswerNo) return 1;
  if (answer != kAnswerYes) return 0;
  // A failed save, or a save-as dialog cancelled after Yes, keeps the document open.
  return SaveDocument(document, document.Path(), session) == 1 ? 1 : 0;
}

}  // namespace lumaro
