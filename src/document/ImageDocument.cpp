/*
 * Carries a document from creation or opening through saving to closing. CreateImage and OpenImage
 * go through the same stages: Prepare, a base layer, its pixels, RecordFirstState and BecomeReady,
 * with rendering paused while the layers are built. SaveToFile flattens the layers into a file and
 * leaves them as they are. CloseImage takes everything down again, and the destructor relies on
 * it. The display fields are shared with the renderer, which is why changes to the layers here are
 * bracketed by a pause.
 */
#include "document/ImageDocument.h"

#include <QDir>
#include <QFileInfo>
#include <vector>

#include "view/CanvasRenderer.h"
#include "document/DocumentFiles.h"
#include "document/DocumentNames.h"
#include "document/DocumentRaster.h"
#include "document/OpenStep.h"
#include "layers/LayerBuffer.h"
#include "platform/FileAccess.h"
#include "platform/FileSystem.h"
#include "platform/MessagePrompt.h"

namespace lumaro {

// The layers and the history need each other: layers_ starts with a null history, and SetHistory
// joins them once both exist.
ImageDocument::ImageDocument(DocumentServices& services)
    : services_(services), layers_(services.Store(), *this, nullptr), history_(layers_, *this) {
  layers_.SetHistory(&history_);
}

ImageDocument::~ImageDocument() {
  CloseImage();
  // CloseImage returns early without an image, so the renderer is told to forget the display and
  // the pause is ended here as well.
  if (CanvasRenderer* renderer = services_.Renderer()) renderer->Forget(&display);
  EndRenderPause();
}

void ImageDocument::BeginWaitCursor() { services_.Frame().BeginWaitCursor(); }
void ImageDocument::EndWaitCursor() { services_.Frame().EndWaitCursor(); }

// Leaves path_ and number_ alone; CreateImage clears the path itself and OpenImage sets it only on
// success.
void ImageDocument::Reset() {
  display.hasImage.store(0);
  width_ = 0;
  height_ = 0;
  zoom = 1.0;
  resolution_ = kDefaultResolution;
  dirty_ = 0;
  active.store(1);
  display.request.store(kFullRedraw);
  visibleLeft = visibleTop = visibleRight = visibleBottom = 0;
}

QString ImageDocument::Title() const { return path_.isEmpty() ? UntitledName(number_) : QFileInfo(path_).fileName(); }

void ImageDocument::Prepare(int number) {
  number_ = number;
  display.number.store(number);
  services_.DocumentStarting();
  // The display tile cache is attached by the view when it comes.
}

// Must run after the base layer has its pixels and width_ and height_ are set, since this step
// records the state the document begins with.
void ImageDocument::RecordFirstState(const QString& name) {
  HistoryStart start;
  start.layers = layers_.Layers();
  start.selection = layers_.Selection();
  start.width = width_;
  start.height = height_;
  history_.RecordStep(std::make_unique<OpenStep>(std::move(start), layers_.GetCurrentIndex(), name));
}

// Both callers run this before they resume rendering, so the size, the visible area and the
// request for a full redraw are in place when drawing starts.
void ImageDocument::BecomeReady() {
  display.hasImage.store(1);
  visibleLeft = 0;
  visibleTop = 0;
  visibleRight = width_;
  visibleBottom = height_;
  display.request.store(kFullRedraw);
  services_.DocumentReady(this);
}

int ImageDocument::NewImage(int number, DocumentDialogs& dialogs) {
  const std::optional<NewImageSize> size = dialogs.AskNewImage();
  if (!size) return 0;
  return CreateImage(number, *size);
}

int ImageDocument::CreateImage(int number, const NewImageSize& size) {
  // Checked before Prepare, so a refused size neither changes the document nor announces a start
  // to the services.
  if (size.width <= 0 || size.height <= 0 || !NewImageWithinLimits(size.width, size.height)) {
    ShowMessage(NewImageLimitMessage());
    return 0;
  }
  WaitCursor wait(services_.Frame());
  PauseRendering();
  Prepare(number);
  width_ = size.width;
  height_ = size.height;
  resolution_ = size.resolution;
  services_.ReserveWorkBuffer(width_, height_);
  if (layers_.CreateBaseLayer(width_, height_) != 1) {
    ResumeRendering();
    layers_.ClearAllLayers();
    Reset();
    return 0;
  }
  Layer& base = *layers_.GetCurrentLayer();
  base.SetOpacity(100);
  // FillLayer returns 0 when it cannot write the bands into the store; FillColor then makes the
  // same white fill.
  if (FillLayer(base, 0x00FFFFFF, 100) != 1) base.FillColor(0x00FFFFFF, 100, 100, false);
  RecordFirstState(QStringLiteral("新建图像"));
  // With an empty path Title gives the untitled name.
  path_.clear();
  dirty_ = 0;
  BecomeReady();
  ResumeRendering();
  return 1;
}

int ImageDocument::OpenImage(const QString& path, int number) {
  Prepare(number);
  RasterReader reader;
  // Import need only give the size here; the pixels may still wait in the reader. A file refused
  // for its size gets no second message.
  if (reader.Import(path) != 1) {
    // The layered documents get their chance here when their reader comes.
    if (!reader.Refused()) ShowMessage(QStringLiteral("这个文件不能被打开!"));
    services_.DocumentReady(nullptr);
    return 0;
  }
  width_ = reader.Width();
  height_ = reader.Height();

  FrameServices& frame = services_.Frame();
  frame.BeginProgress(5);
  PauseRendering();
  // Shared by the failures after the pause: it undoes the pause, the progress display and the
  // layers.
  const auto dropLayers = [&] {
    ResumeRendering();
    frame.EndProgress();
    layers_.ClearAllLayers();
    Reset();
  };
  if (layers_.CreateBaseLayer(width_, height_) != 1) {
    // Without a base layer there is no document to open.
    dropLayers();
    return 0;
  }
  // JPEG and PNG files are decoded here, straight into the layer (a cut-off
  // file says so on the way); one that turns out damaged does not open.
  const int copied = reader.CopyImportToLayer(layers_, frame);
  // Only a negative result abandons the document. With 0 it still opens, after the warning below
  // that the file is incomplete.
  if (copied < 0) {
    dropLayers();
    ShowMessage(QStringLiteral("这个文件不能被打开!"));
    services_.DocumentReady(nullptr);
    return 0;
  }
  // Widened before multiplying: 50000 x 50000 is 2.5 billion, more than a 32-bit int holds.
  if (int64_t(width_) * int64_t(height_) > kLargeImagePixels)
    ShowMessage(QStringLiteral("图像超过2千万像素！处理图像的速度会比较慢。\n请使用“图像大小”功能将像素缩小到2千万以内。"));
  if (copied != 1) ShowMessage(QStringLiteral("这个图像文件不能被完整打开!"));
  services_.ReserveWorkBuffer(width_, height_);
  RecordFirstState(QStringLiteral("打开图像文件"));
  path_ = path;
  resolution_ = kDefaultResolution;
  dirty_ = 0;
  BecomeReady();
  ResumeRendering();
  frame.EndProgress();
  return 1;
}

// The checks and the options dialog come before the export, so an early return leaves the disk and
// dirty_ untouched. path_ is not set here, so saving under another name does not change Title by
// itself.
int ImageDocument::SaveToFile(const QString& path, DocumentDialogs& dialogs) {
  // The folder must exist: a path into nowhere cannot be saved, only saved as.
  const QFileInfo info(path);
  const QString folder = info.absolutePath();
  if (!SystemFileSystem().IsDirectory(folder)) {
    ShowMessage(QDir::toNativeSeparators(folder) + QStringLiteral("盘不能保存。请用“另存为”进行保存!"));
    return 0;
  }
  const FileFormatInfo* format = FormatInfo(SaveFormatOfPath(path));
  if (!format) {
    ShowMessage(QStringLiteral("不能保存,文件没有扩展名!"));
    return 0;
  }
  if (!format->CanWrite()) {
    // The layered format's writer arrives with the text and curve layers.
    ShowMessage(QStringLiteral("LVD格式的保存暂时不能使用，请选择其他格式!"));
    return 0;
  }
  if (HasImage() != 1) return 0;

  const std::optional<SaveChoice> choice = AskSaveOptions(dialogs, format->options);
  // An empty choice ends the save without a message, and the document keeps its dirty mark.
  if (!choice) return 0;

  // A file already at the path stays as it was when the save fails.
  const bool original = PathExists(path) && !SystemFileSystem().IsDirectory(path);
  FrameServices& frame = services_.Frame();
  WaitCursor wait(frame);
  frame.BeginProgress(3);
  frame.StepProgress();
  WriteFailure failure = WriteFailure::None;
  const int result = ExportDocument(layers_, path, width_, height_, format->format, choice->qualityIndex,
                                    choice->compression, &failure);
  frame.StepProgress();
  frame.EndProgress();
  if (result != 1) {
    // original was found before the export, so the message rests on what was at the path before
    // writing began.
    ShowMessage(SaveFailedMessage(original, failure));
    return 0;
  }
  dirty_ = 0;
  return 1;
}

// The order matters: rendering is paused and the services are told while the layers still exist,
// then the history and the layers go. The store is compacted only after these and the display's
// pictures have been let go.
void ImageDocument::CloseImage() {
  if (HasImage() != 1) return;
  WaitCursor wait(services_.Frame());
  display.hasImage.store(0);
  // Every worker that reads the document (the renderer, the selection
  // outline) has finished its pass once the gate is paused.
  PauseRendering();
  services_.DocumentClosing(this);
  history_.ReleaseAll();
  layers_.ClearAllLayers();
  layers_.Reset();
  Reset();
  if (CanvasRenderer* renderer = services_.Renderer()) renderer->Forget(&display);
  display.snapshot.reset();
  display.previewSource.reset();
  EndRenderPause();
  services_.Store().Compact();
  services_.Store().CheckFile();
}

// History rows count from 1, so the loop includes GetStateCount itself.
QStringList ImageDocument::HistoryRows() const {
  QStringList rows;
  for (int row = 1; row <= history_.GetStateCount(); ++row) rows << history_.RowName(row);
  return rows;
}

// Returns 0 for the start view, which HistoryRows does not list, and also when the history reports
// a negative index.
int ImageDocument::CurrentHistoryRow() const {
  if (history_.InStartView()) return 0;
  const int row = history_.GetCurrentStateIndex();
  return row < 0 ? 0 : row;
}

// Flattens the whole canvas to read one pixel, so the cost grows with the image and not with the
// number of layers under the point alone. bgr is written only when the result is true.
bool ImageDocument::ProbeComposite(int x, int y, uint8_t bgr[3]) {
  if (HasImage() != 1 || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  const uint64_t stride = layer_buffer::Stride(width_, 24);
  std::vector<uint8_t> buffer(stride * uint64_t(height_));
  if (layers_.FlattenToBuffer(buffer.data(), buffer.size(), 24, 1) != 1) return false;
  // Rows are top-down with 3 bytes a pixel: x = 2, y = 1 lies 6 bytes into the second row.
  const uint8_t* pixel = buffer.data() + uint64_t(y) * stride + uint64_t(x) * 3;
  bgr[0] = pixel[0];
  bgr[1] = pixel[1];
  bgr[2] = pixel[2];
  return true;
}

}  // namespace lumaro
