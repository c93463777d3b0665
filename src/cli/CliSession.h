#pragma once
// What the steps of one lumaro-cli run share: the workspace with its scratch
// store and tool host, the one document, the answers to the dialogs, and the
// output streams.
#include <QString>
#include <QTextStream>
#include <memory>

#include "cli/CliProgress.h"
#include "cli/CliToolSteps.h"
#include "document/DocumentFiles.h"
#include "document/ImageDocument.h"
#include "platform/FileSystem.h"
#include "store/ScratchSpaceNotices.h"
#include "workspace/Workspace.h"

namespace lumaro {

// The dialogs answered from the command line.
class CliDialogs : public DocumentDialogs {
 public:
  std::optional<NewImageSize> AskNewImage() override { return std::nullopt; }
  std::optional<int> AskJpegOptions() override { return jpegQuality; }
  std::optional<TiffChoice> AskTiffOptions() override;
  QString AskSaveAsPath(const QString& proposedName, const QString& directory) override {
    (void)proposedName;
    (void)directory;
    return {};
  }

  int jpegQuality = 8;
  int tiffCompression = 1;
};

// What the scratch store says about a low or full disk: the folder by name,
// and the option that chooses another (there is no settings dialog here).
// The low-space warning is given once a run.
class CliSpaceNotices : public ScratchSpaceNotices {
 public:
  void LowSpace(const QString& directory) override;
  void DiskFull(const QString& directory) override;

 private:
  bool warnedLow_ = false;
};

class CliSession {
 public:
  CliSession(QTextStream& out, QTextStream& err, FileSystem& fileSystem = SystemFileSystem());
  ~CliSession();
  CliSession(const CliSession&) = delete;
  CliSession& operator=(const CliSession&) = delete;

  bool OpenStore(const QString& folder);
  // A new, empty document in place of the one there was.
  ImageDocument& Fresh();
  // Drops the document (a failed open).
  void Drop();
  // True when a document with an image is there; otherwise says so.
  bool Ready();
  ImageDocument& Document() { return *document_; }
  Workspace& GetWorkspace() { return workspace_; }
  ToolHost& Tools() { return workspace_.toolHost; }
  CliTools& ToolSteps() { return tools_; }
  CliDialogs& Dialogs() { return dialogs_; }
  DocumentSession& Session() { return session_; }
  QTextStream& Out() { return out_; }
  // Writes "lumaro-cli: " and the text as a line on standard error.
  void Fail(const QString& text);
  // The editor's messages shown so far (each also went to standard error).
  int MessageCount() const { return messages_; }
  void CountMessage() { ++messages_; }

  // Where a step began: the messages shown and the history states recorded
  // before it ran.
  struct StepMark {
    int messages = 0;
    int states = 0;
  };
  StepMark Mark() const;
  // A step that showed a message has failed, unless it changed the document
  // all the same (recorded a history state): then the message was a warning
  // about a change that was made.
  bool Succeeded(const StepMark& before) const;

 private:
  QTextStream& out_;
  QTextStream& err_;
  int messages_ = 0;
  FileSystem& fileSystem_;
  CliProgress progress_;
  CliSpaceNotices spaceNotices_;
  Workspace workspace_;
  CliDialogs dialogs_;
  DocumentSession session_{dialogs_, {}, {}, {}, {}};
  std::unique_ptr<ImageDocument> document_;
  CliTools tools_{workspace_.toolHost};
};

}  // namespace lumaro
