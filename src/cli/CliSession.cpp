/*
 * Keeps the state that the steps of one run share, and decides when a step counts as failed. The
 * store is opened first; Fresh then makes a document on the workspace and attaches it to the
 * tools, and a later Fresh or Drop takes it away again. The tools hold a plain pointer to the
 * document, so they are detached before it is destroyed. Steps call Ready before they touch the
 * document, and compare a Mark taken beforehand through Succeeded.
 */
#include "cli/CliSession.h"

#include "platform/SystemCalls.h"

#include "document/raster/RasterOptions.h"
#include "platform/MessagePrompt.h"
#include "platform/ProcessCleanup.h"
#include "platform/SettingsLocations.h"

namespace lumaro {

std::optional<TiffChoice> CliDialogs::AskTiffOptions() {
  // The TIFF rules ask their questions (ZIP and JPEG) like the dialog does.
  TiffOptions options;
  // A result other than the requested compression means that the choice was not taken. No options
  // are returned then, so the file is not written with a different compression.
  if (options.ChooseCompression(tiffCompression) != tiffCompression) return std::nullopt;
  const TiffOptions::Choice choice = options.Accept();
  return TiffChoice{choice.compression, choice.qualityIndex};
}

void CliSpaceNotices::LowSpace(const QString& directory) {
  if (warnedLow_) return;
  warnedLow_ = true;
  ShowMessage(QStringLiteral("暂存盘文件夹的剩余空间较少: %1").arg(directory), PromptIcon::Warning);
}

void CliSpaceNotices::DiskFull(const QString& directory) {
  ShowMessage(QStringLiteral("暂存盘文件夹已满: %1 (需要清理磁盘空间，或用 --scratch 选择另一个文件夹)").arg(directory),
              PromptIcon::Warning);
}

CliSession::CliSession(QTextStream& out, QTextStream& err, FileSystem& fileSystem)
    : out_(out), err_(err), fileSystem_(fileSystem), progress_(err, StandardErrorIsTerminal()), workspace_(fileSystem) {
  // None of the steps uses the WorkBuffer; a step that does makes it.
  workspace_.MakeWorkBufferOnDemand();
  // progress_ and spaceNotices_ are declared before workspace_ and so destroyed after it; the
  // workspace's pointers to them stay valid for its whole life.
  workspace_.SetFrame(&progress_);
  workspace_.Store().SetSpaceNotices(&spaceNotices_);
}

CliSession::~CliSession() {
  tools_.Attach(nullptr);
  document_.reset();
  // The store removes its file as it goes; once let go, the name may be another run's.
  RemoveFileWhenProcessEnds(QString());
}

bool CliSession::OpenStore(const QString& folder) {
  QString directory = folder.isEmpty() ? CurrentSettingsLocations().cacheDirectory : folder;
  if (!directory.endsWith(QLatin1Char('/'))) directory += QLatin1Char('/');
  if (!fileSystem_.MakeDirectory(directory) || workspace_.Store().Open(directory) != 1) {
    Fail(QStringLiteral("暂存盘文件未能建立: ") + directory);
    return false;
  }
  // Registered only once the store is open, since a failed Open leaves no file of this run to
  // remove.
  RemoveFileWhenProcessEnds(workspace_.Store().FilePath());
  return true;
}

ImageDocument& CliSession::Fresh() {
  Drop();
  document_ = std::make_unique<ImageDocument>(workspace_);
  tools_.Attach(document_.get());
  return *document_;
}

void CliSession::Drop() {
  tools_.Attach(nullptr);
  document_.reset();
}

bool CliSession::Ready() {
  if (document_ && document_->HasImage()) return true;
  Fail(QStringLiteral("no image: begin with new or open"));
  return false;
}

// Without a document the state number is 0, so a mark can also be taken before new or open.
CliSession::StepMark CliSession::Mark() const {
  return {messages_, document_ ? document_->GetHistory().stateSerial : 0};
}

bool CliSession::Succeeded(const StepMark& before) const {
  // With the state number going from 5 to 6, a new message was a warning and the step succeeded;
  // with 5 before and after, the same message means failure.
  return Mark().messages == before.messages || Mark().states != before.states;
}

void CliSession::Fail(const QString& text) { err_ << "lumaro-cli: " << text << "\n"; }

}  // namespace lumaro
