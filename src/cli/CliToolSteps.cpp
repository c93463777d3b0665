#include "cli/CliToolSteps.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "document/ImageDocument.h"
#include "tools/CanvasViewControl.h"
#include "tools/MeasureTool.h"
#include "tools/ToolFrame.h"
#include "tools/ToolHost.h"
#include "view/TileCache.h"

namespace lumaro {

std::optional<uint32_t> ParseHexColour(const QString& text) {
  if (text.size() != 7 || !text.startsWith(QLatin1Char('#'))) return std::nullopt;
  bool ok = false;
  const uint32_t rgb = text.mid(1).toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

QString HexColour(uint32_t colour) {
  return QString::asprintf("#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The document at 100 %, its top-left pixel at the client origin, in a client
// area of its own size; around it the view's grey.
class CliTools::Canvas : public CanvasViewControl {
 public:
  ImageDocument* document = nullptr;

  CanvasViewGeometry Geometry() const override {
    CanvasViewGeometry geometry;
    geometry.document = document;
    const int width = document ? document->Width() : 0;
    const int height = document ? document->Height() : 0;
    geometry.clientWidth = width;
    geometry.clientHeight = height;
    geometry.imageRect = {0, 0, width, height};
    geometry.visibleRect = {0, 0, width, height};
    return geometry;
  }
  void ZoomStepAt(PixelPoint, bool) override {}
  void ZoomAt(float, double, double, PixelPoint) override {}
  void SetZoomMode(int) override {}
  void ScrollTo(int, int) override {}
  uint32_t ScreenColour(PixelPoint client, int size) const override {
    const int half = size / 2;
    uint32_t sum[3] = {};
    int count = 0;
    for (int y = client.y - half; y <= client.y + half; ++y)
      for (int x = client.x - half; x <= client.x + half; ++x) {
        uint8_t bgr[3] = {kOutsideGrey, kOutsideGrey, kOutsideGrey};
        if (document) document->ProbeComposite(x, y, bgr);
        for (int c = 0; c < 3; ++c) sum[c] += bgr[c];
        ++count;
      }
    return (sum[2] / count) | (sum[1] / count) << 8 | (sum[0] / count) << 16;
  }
  void InstallCursor(ToolCursorKind, const BrushCursorMask*) override {}
  void Redraw() override {}
};

class CliTools::Frame : public ToolFrame {
 public:
  void ShowMeasureReadouts(const QStringList& texts) override { readouts = texts; }
  QStringList readouts;
};

CliTools::CliTools(ToolHost& host) : host_(host), canvas_(new Canvas), frame_(new Frame) { host_.SetFrame(frame_); }

CliTools::~CliTools() {
  host_.AttachDocument(nullptr);
  host_.SetFrame(nullptr);
  delete canvas_;
  delete frame_;
}

void CliTools::Attach(ImageDocument* document) {
  canvas_->document = document;
  host_.AttachDocument(document, document ? canvas_ : nullptr, false);
}

bool CliTools::Pick(int x, int y, int sampleSize, QTextStream& out) {
  host_.Options().sample = sampleSize == 5   ? EyedropperSample::Average5
                           : sampleSize == 3 ? EyedropperSample::Average3
                                             : EyedropperSample::Point;
  if (host_.SelectTool(kEyedropperTool) == 0) return false;
  host_.ApplyToolOptions(kEyedropperTool);
  const CanvasViewGeometry view = canvas_->Geometry();
  host_.OnToolMouseDown(ToolInput{kInputLeftButton, {x, y}, view});
  host_.OnToolMouseUp(ToolInput{0, {x, y}, view});
  out << HexColour(host_.Foreground()) << "\n";
  return true;
}

bool CliTools::Measure(int x1, int y1, int x2, int y2, int unit, QTextStream& out) {
  host_.Options().measureUnit = static_cast<MeasureUnit>(unit);
  if (host_.SelectTool(kMeasureTool) == 0) return false;
  host_.ApplyToolOptions(kMeasureTool);
  // Each step draws a line of its own.
  host_.RunToolCommand(kMeasureClearButton);
  const CanvasViewGeometry view = canvas_->Geometry();
  frame_->readouts.clear();
  host_.OnToolMouseDown(ToolInput{kInputLeftButton, {x1, y1}, view});
  host_.OnToolMouseMove(ToolInput{kInputLeftButton, {x2, y2}, view});
  host_.OnToolMouseUp(ToolInput{0, {x2, y2}, view});
  const auto* measure = dynamic_cast<const MeasureTool*>(host_.ToolFor(kMeasureTool));
  QJsonObject readouts;
  for (const QString& text : measure ? measure->Readouts() : frame_->readouts) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    readouts[text.left(colon)] = text.mid(colon + 1);
  }
  out << QString::fromUtf8(QJsonDocument(readouts).toJson(QJsonDocument::Compact)) << "\n";
  return true;
}

}  // namespace lumaro
