#include "cli/CliSession.h"

#include "platform/SystemCalls.h"

#include "document/raster/RasterOptions.h"
#include "platform/FileSystem.h"
#include "platform/ProcessCleanup.h"
#include "platform/SettingsLocations.h"

namespace lumaro {

std::optional<TiffChoice> CliDialogs::AskTiffOptions() {
  // The TIFF rules ask their questions (ZIP and JPEG) like the dialog does.
  TiffOptions options;
  if (options.ChooseCompression(tiffCompression) != tiffCompression) return std::nullopt;
  const TiffOptions::Choice choice = options.Accept();
  return TiffChoice{choice.compression, choice.qualityIndex};
}

CliSession::CliSession(QTextStream& out, QTextStream& err)
    : out_(out), err_(err), progress_(err, StandardErrorIsTerminal()) {
  // None of the steps uses the WorkBuffer; a step that does makes it.
  workspace_.workBufferOnDemand = true;
  workspace_.SetFrame(&progress_);
}

CliSession::~CliSession() {
  tools_.Attach(nullptr);
  document_.reset();
}

bool CliSession::OpenStore(const QString& folder) {
  QString directory = folder.isEmpty() ? CurrentSettingsLocations().cacheDirectory : folder;
  if (!directory.endsWith(QLatin1Char('/'))) directory += QLatin1Char('/');
  if (!SystemFileSystem().MakeDirectory(directory) || workspace_.Store().Open(directory) != 1) {
    Fail(QStringLiteral("暂存盘文件未能建立: ") + directory);
    return false;
  }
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

CliSession::StepMark CliSession::Mark() const {
  return {messages_, document_ ? document_->GetHistory().stateSerial : 0};
}

bool CliSession::Succeeded(const StepMark& before) const {
  return Mark().messages == before.messages || Mark().states != before.states;
}

void CliSession::Fail(const QString& text) { err_ << "lumaro-cli: " << text << "\n"; }

}  // namespace lumaro
