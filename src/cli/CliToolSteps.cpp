/*
 * Drives the editor's tools without a window, by sending them the mouse events a user would cause.
 * CliTools gives the tool host a canvas at 100 % and a frame, so client coordinates are document
 * pixels and readouts have somewhere to go. A gesture follows a fixed order: set the options,
 * select the tool, apply the options, then press, move and release. RunToolGesture does this for
 * steps that change the document, while Pick and Measure do it themselves and print what the tool
 * found. Colours travel as numbers with red in the lowest byte, and are turned to and from #RRGGBB
 * here.
 */
#include "cli/CliToolSteps.h"

#include "cli/CliSession.h"
#include "cli/CliStep.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <vector>

#include "document/ImageDocument.h"
#include "layers/LayerBuffer.h"
#include "tools/CanvasViewControl.h"
#include "tools/MeasureTool.h"
#include "tools/ToolFrame.h"
#include "tools/ToolHost.h"
#include "view/TileCache.h"

namespace lumaro {

std::optional<uint32_t> ParseHexColour(const QString& text) {
  // Exactly '#' and six hexadecimal digits.
  if (text.size() != 7 || !text.startsWith(QLatin1Char('#'))) return std::nullopt;
  uint32_t rgb = 0;
  for (qsizetype i = 1; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    const int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                      : c >= u'A' && c <= u'F' ? c - u'A' + 10
                      : c >= u'a' && c <= u'f' ? c - u'a' + 10
                                               : -1;
    if (digit < 0) return std::nullopt;
    // Each digit shifts the earlier ones up by four bits: "#112233" becomes 0x112233, with red
    // still on top.
    rgb = rgb * 16 + uint32_t(digit);
  }
  // Red and blue change places and green stays, so 0x112233 is returned as 0x332211. The tools and
  // HexColour expect this order; returning rgb as it is would turn red into blue.
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// A release is an input with no button held, so held is false for mouse-up and true for the press,
// the moves and the double-click.
ToolInput GestureInput(const CanvasViewGeometry& view, PixelPoint at, bool held) {
  return ToolInput{held ? kInputLeftButton : 0, at, view};
}

// The list must hold at least one point, because front and back are taken without a test. The last
// of several points is both moved to and released at, so the tool sees the pointer arrive before
// the button goes up.
void StrokeThrough(ToolHost& host, const CanvasViewGeometry& view, const std::vector<PixelPoint>& points) {
  host.OnToolMouseDown(GestureInput(view, points.front(), true));
  for (size_t i = 1; i < points.size(); ++i) host.OnToolMouseMove(GestureInput(view, points[i], true));
  host.OnToolMouseUp(GestureInput(view, points.back(), false));
}

std::vector<PixelPoint> GesturePoints(const QStringList& args) {
  std::vector<PixelPoint> points;
  // Dereferenced without a test: the step's check must already have accepted each argument with
  // ParsePoint.
  for (const QString& arg : args) points.push_back(*ParsePoint(arg));
  return points;
}

// The gesture has no result of its own. Whether the step succeeded is read from the messages and
// history states that appear while it runs.
bool RunToolGesture(CliSession& session, const CliStep& step, int tool,
                    const std::function<void(ToolHost&, const CanvasViewGeometry&)>& gesture) {
  if (!session.Ready()) return false;
  ToolHost& host = session.Tools();
  CanvasViewControl* canvas = host.ActiveView();
  // No active view or a refused tool ends the step before any mouse event is sent, so the gesture
  // cannot reach whichever tool was selected before.
  if (!canvas || host.SelectTool(tool) == 0) {
    session.Fail(step.verb + QStringLiteral(": not available now"));
    return false;
  }
  host.ApplyToolOptions(tool);
  // Taken after the tool has been selected and set up, so that only the gesture itself is judged.
  const CliSession::StepMark before = session.Mark();
  gesture(host, canvas->Geometry());
  return session.Succeeded(before);
}

// The reverse of ParseHexColour: 0x332211 is printed as #112233, the lowest byte first.
QString HexColour(uint32_t colour) {
  return QString::asprintf("#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The document at 100 %, its top-left pixel at the client origin, in a client
// area of its own size; around it the view's grey.
class CliTools::Canvas : public CanvasViewControl {
 public:
  // Not owned. Attach sets it and clears it again before the document is destroyed; while it is
  // null the canvas has size 0 x 0.
  ImageDocument* document = nullptr;

  // Worked out anew at each call, so a step that changes the size of the document needs no notice
  // to the canvas.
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
  // Zooming and scrolling do nothing, because the steps count on client coordinates staying equal
  // to document pixels.
  void ZoomStepAt(PixelPoint, bool) override {}
  void ZoomAt(float, double, double, PixelPoint) override {}
  void SetZoomMode(int) override {}
  void ScrollTo(int, int) override {}
  uint32_t ScreenColour(PixelPoint client, int size) const override {
    // The composite is flattened once for the whole sample.
    const int width = document ? document->Width() : 0;
    const int height = document ? document->Height() : 0;
    // The length of a row in bytes at 24 bits per pixel. Pixels below are addressed with this
    // value and not with width * 3, since a row may be longer than its pixels.
    const uint64_t stride = layer_buffer::Stride(width, 24);
    std::vector<uint8_t> flat;
    if (document && document->HasImage() == 1) {
      flat.resize(stride * uint64_t(height));
      // If flattening fails, the buffer is emptied and the sample reads as grey, instead of
      // averaging rows that were perhaps half written.
      if (document->Layers().FlattenToBuffer(flat.data(), flat.size(), 24, 1) != 1) flat.clear();
    }
    // The square around the point in 64 bits: near the ends of the int
    // range it still holds size x size pixels (the grey beyond the picture).
    const int64_t half = std::max(0, size / 2);
    // One sum for each byte of a pixel. Even 255 for each sample of a 5x5 square adds up to just
    // 6375, far from the limit.
    uint64_t sum[3] = {};
    uint64_t count = 0;
    // Both ends are included: size 1 gives half 0 and one pixel, size 3 gives half 1 and 9 pixels,
    // size 5 gives 25. At least one pixel is always counted, so the division below cannot be by
    // zero.
    for (int64_t y = int64_t(client.y) - half; y <= int64_t(client.y) + half; ++y)
      for (int64_t x = int64_t(client.x) - half; x <= int64_t(client.x) + half; ++x) {
        // Tested for each pixel, so a square over the edge mixes picture and grey: at 0,0 with
        // size 3, four pixels come from the picture and five are grey.
        const bool inside = !flat.empty() && x >= 0 && y >= 0 && x < width && y < height;
        const uint8_t* pixel = inside ? flat.data() + uint64_t(y) * stride + uint64_t(x) * 3 : nullptr;
        for (int c = 0; c < 3; ++c) sum[c] += pixel ? pixel[c] : kOutsideGrey;
        ++count;
      }
    // The flattened bytes run blue, green, red, so sum[2] goes into the lowest byte to give the
    // tools' colour order. The division drops the fraction: 1000 / 9 gives 111.
    return uint32_t(sum[2] / count) | uint32_t(sum[1] / count) << 8 | uint32_t(sum[0] / count) << 16;
  }
  void InstallCursor(ToolCursorKind, const BrushCursorMask*) override {}
  void Redraw() override {}
};

// Stores the measure texts that a window would display, so that Measure can print them afterwards.
class CliTools::Frame : public ToolFrame {
 public:
  void ShowMeasureReadouts(const QStringList& texts) override { readouts = texts; }
  QStringList readouts;
};

CliTools::CliTools(ToolHost& host) : host_(host), canvas_(new Canvas), frame_(new Frame) { host_.SetFrame(frame_); }

// The host belongs to the workspace and lives on after this object. It must let go of the
// document, the view and the frame before the canvas and the frame are deleted.
CliTools::~CliTools() {
  host_.AttachDocument(nullptr);
  host_.SetFrame(nullptr);
  delete canvas_;
  delete frame_;
}

void CliTools::Attach(ImageDocument* document) {
  // Set before the host is told, so that a geometry the host asks for while attaching already has
  // the new document's size. Without a document the host gets no view either.
  canvas_->document = document;
  host_.AttachDocument(document, document ? canvas_ : nullptr, false);
}

bool CliTools::Pick(int x, int y, int sampleSize, QTextStream& out) {
  // A size other than 5 or 3 is taken as a single point.
  host_.Options().sample = sampleSize == 5   ? EyedropperSample::Average5
                           : sampleSize == 3 ? EyedropperSample::Average3
                                             : EyedropperSample::Point;
  if (host_.SelectTool(kEyedropperTool) == 0) return false;
  host_.ApplyToolOptions(kEyedropperTool);
  const CanvasViewGeometry view = canvas_->Geometry();
  host_.OnToolMouseDown(ToolInput{kInputLeftButton, {x, y}, view});
  host_.OnToolMouseUp(ToolInput{0, {x, y}, view});
  // The eyedropper hands over its result as the foreground colour, so that is where it is read
  // once the click is done. Nothing is printed when the tool could not be selected.
  out << HexColour(host_.Foreground()) << "\n";
  return true;
}

bool CliTools::Measure(int x1, int y1, int x2, int y2, int unit, QTextStream& out) {
  // The number is the position in kUnitWords and is cast without a check; the caller has to keep
  // it in range.
  host_.Options().measureUnit = static_cast<MeasureUnit>(unit);
  if (host_.SelectTool(kMeasureTool) == 0) return false;
  host_.ApplyToolOptions(kMeasureTool);
  // Each step draws a line of its own.
  host_.RunToolCommand(kMeasureClearButton);
  const CanvasViewGeometry view = canvas_->Geometry();
  // Emptied so that texts from an earlier measure line cannot be printed as the result of this
  // one.
  frame_->readouts.clear();
  host_.OnToolMouseDown(ToolInput{kInputLeftButton, {x1, y1}, view});
  host_.OnToolMouseMove(ToolInput{kInputLeftButton, {x2, y2}, view});
  host_.OnToolMouseUp(ToolInput{0, {x2, y2}, view});
  const auto* measure = dynamic_cast<const MeasureTool*>(host_.Tools().ToolFor(kMeasureTool));
  QJsonObject readouts;
  // The tool's own readouts are preferred; the texts caught by the frame serve only when the tool
  // is not a MeasureTool.
  for (const QString& text : measure ? measure->Readouts() : frame_->readouts) {
    // Split at the first colon, so "W:12" becomes the key "W" with the value "12", and further
    // colons stay in the value. Without a colon the position is -1, and the whole text becomes
    // both key and value.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    readouts[text.left(colon)] = text.mid(colon + 1);
  }
  // The compact form keeps the result on one line. QJsonObject sorts its keys, so A comes before X
  // whatever order the readouts had.
  out << QString::fromUtf8(QJsonDocument(readouts).toJson(QJsonDocument::Compact)) << "\n";
  return true;
}

namespace {

// The order matters: pick works out the size of the square from the position of the word.
const QStringList kSampleWords{"point", "3x3", "5x5"};
const QStringList kUnitWords{"cm", "in", "px"};  // the measure panel's order

// SetColors takes both colours at once, so the one not meant is read and handed back. There is no
// Ready test, because the colours are kept by the tool host and can be set before an image exists.
bool SetColour(CliSession& session, const CliStep& step, bool foreground) {
  ToolHost& tools = session.Tools();
  const uint32_t colour = *ParseHexColour(step.args[0]);
  tools.SetColors(foreground ? colour : tools.Foreground(), foreground ? tools.Background() : colour);
  return true;
}

QString ColourCheck(const CliStep& step) {
  return ParseHexColour(step.args[0]) ? QString() : step.verb + QStringLiteral(" needs #RRGGBB");
}

}  // namespace

void AppendToolSteps(std::vector<CliStepSpec>& steps) {
  steps.push_back({.verb = "fg",
                   .synopsis = "#RRGGBB",
                   .help = "set the foreground colour",
                   .minArgs = 1,
                   .maxArgs = 1,
                   .check = ColourCheck,
                   .run = [](CliSession& session, const CliStep& step) { return SetColour(session, step, true); }});
  steps.push_back({.verb = "bg",
                   .synopsis = "#RRGGBB",
                   .help = "set the background colour",
                   .minArgs = 1,
                   .maxArgs = 1,
                   .check = ColourCheck,
                   .run = [](CliSession& session, const CliStep& step) { return SetColour(session, step, false); }});
  steps.push_back({.verb = "swap-colors",
                   .help = "swap the foreground and background colours",
                   .run = [](CliSession& session, const CliStep&) {
                     session.Tools().SwapColors();
                     return true;
                   }});
  steps.push_back({.verb = "default-colors",
                   .help = "black foreground, white background",
                   .run = [](CliSession& session, const CliStep&) {
                     session.Tools().ResetColors();
                     return true;
                   }});
  steps.push_back({.verb = "pick",
                   .synopsis = "X Y [--sample point|3x3|5x5]",
                   .help = "the eyedropper at pixel X, Y: the colour shown there (or the\n"
                           "average around it) becomes the foreground colour; prints it",
                   .minArgs = 2,
                   .maxArgs = 2,
                   .valueOptions = {"--sample"},
                   .check = [](const CliStep& step) -> QString {
                     if (!IntArg(step.args[0]) || !IntArg(step.args[1])) return QStringLiteral("pick needs X Y");
                     if (!WordIndex(step.Option("--sample", "point"), kSampleWords))
                       return QStringLiteral("--sample takes point, 3x3 or 5x5");
                     return {};
                   },
                   .run = [](CliSession& session, const CliStep& step) {
                     if (!session.Ready()) return false;
                     // Positions 0, 1 and 2 give sizes 1, 3 and 5, the ones Pick distinguishes.
                     const int size = 1 + 2 * *WordIndex(step.Option("--sample", "point"), kSampleWords);
                     return session.ToolSteps().Pick(*IntArg(step.args[0]), *IntArg(step.args[1]), size, session.Out());
                   }});
  steps.push_back({.verb = "measure",
                   .synopsis = "X1,Y1 X2,Y2 [--unit cm|in|px]",
                   .help = "a measure line; prints its readouts X, Y, W, H, A, D as JSON\n"
                           "(centimetres unless given)",
                   .minArgs = 2,
                   .maxArgs = 2,
                   .valueOptions = {"--unit"},
                   .check = [](const CliStep& step) -> QString {
                     if (!ParsePoint(step.args[0]) || !ParsePoint(step.args[1]))
                       return QStringLiteral("measure needs X1,Y1 X2,Y2");
                     if (!WordIndex(step.Option("--unit", "cm"), kUnitWords))
                       return QStringLiteral("--unit takes cm, in or px");
                     return {};
                   },
                   .run = [](CliSession& session, const CliStep& step) {
                     if (!session.Ready()) return false;
                     const PixelPoint from = *ParsePoint(step.args[0]);
                     const PixelPoint to = *ParsePoint(step.args[1]);
                     const int unit = *WordIndex(step.Option("--unit", "cm"), kUnitWords);
                     // Points may lie outside the picture: the check asks only for the form X,Y,
                     // and nothing here limits them to the document's size.
                     return session.ToolSteps().Measure(from.x, from.y, to.x, to.y, unit, session.Out());
                   }});
}

}  // namespace lumaro
