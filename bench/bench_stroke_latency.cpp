// The delay between a pointer move and its dab on screen, in the real main
// window. The editor starts as it does for the widget tests, a 5000 x 4000
// document (and the photo named by LUMARO_BENCH_PHOTO, opened through the
// editor's own open path) is shown maximized, the brush (diameter 100) is
// pressed on the canvas and moved in steps a little longer than the dab
// spacing, so that every move paints at least one new dab. Each iteration is
// one move: the time from sending the mouse move to the viewport until the
// first completed repaint whose pixels show the leading edge of the newest
// dab, read from the window's backing store once the paint was flushed (or,
// with LUMARO_BENCH_READBACK=screen, back from the display server). Moves
// are sent after a random wait of up to 20 ms, so that they fall at any
// moment of the worker loops' periods. Every stroke is undone once it is
// released, so each stroke paints over the untouched picture.
//
// Run it under a display (README, Benchmarks):
//   xvfb-run -a -s '-screen 0 1920x1080x24' sh -c 'openbox & sleep 1; QT_QPA_PLATFORM=xcb build/bench/bench_stroke_latency'
// It also runs with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBackingStore>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "EditorWindow.h"
#include "MemcpyBaseline.h"
#include "app/commands/CommandIds.h"
#include "history/History.h"
#include "tools/ToolHost.h"
#include "tools/ToolId.h"
#include "tools/brush/DabMask.h"
#include "view/TileCache.h"
#include "view/ZoomMath.h"

namespace lumaro::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPictureWidth = 5000;
constexpr int kPictureHeight = 4000;
constexpr int kDiameter = 100;
constexpr int kMovesPerRepetition = 100;
constexpr auto kShowTimeout = std::chrono::milliseconds(2000);

enum ZoomChoice : int { kZoom100 = 0, kZoom33 = 1, kZoomFit = 2 };
enum DocumentChoice : int { kMadeDocument = 0, kPhotoDocument = 1 };

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Counts the paints of the viewport.
// Counts the paints of the viewport (not those of a read-back by grab()).
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !grabbing) ++paints;
    return QObject::eventFilter(watched, event);
  }
  uint64_t paints = 0;
  bool grabbing = false;
};

struct Editor {
  testing::EditorWindow window;
  CLumaroView* views[2] = {nullptr, nullptr};
  PaintCounter counters[2];
  QTimer waker;  // keeps the event loop turning, so that timeouts are seen
  bool readBackFromScreen = false;
};

Editor* editor = nullptr;

ToolHost& Host() { return editor->window.Frame().GetWorkspace().toolHost; }

// Runs the event loop until done() holds or the timeout passes; false on the timeout.
template <typename Done>
bool ProcessUntil(Done done, Clock::duration timeout) {
  const Clock::time_point end = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

void ProcessFor(Clock::duration span) {
  const Clock::time_point end = Clock::now() + span;
  ProcessUntil([&] { return Clock::now() >= end; }, span + std::chrono::milliseconds(100));
}

// What the window shows of the viewport's rectangle (client pixels). By
// default the window's backing store once the paint has been flushed from
// it (no round trip to the display server, so the measuring does not hold
// up the next paint); with LUMARO_BENCH_READBACK=screen what the display
// server shows, read back from it.
QImage ShownPixels(CLumaroView& view, PaintCounter& counter, const QRect& client) {
  QWidget* viewport = view.viewport();
  const QRect area = client & viewport->rect();
  if (area.isEmpty()) return {};
  QWidget* top = viewport->window();
  const QPoint at = viewport->mapTo(top, area.topLeft());
  if (editor->readBackFromScreen) {
    const QPixmap shown = top->screen()->grabWindow(top->winId(), at.x(), at.y(), area.width(), area.height());
    if (!shown.isNull()) return shown.toImage().convertToFormat(QImage::Format_RGB32);
    editor->readBackFromScreen = false;
  }
  QBackingStore* store = top->backingStore();
  QPaintDevice* device = store ? store->paintDevice() : nullptr;
  if (device && device->devType() == QInternal::Image) {
    const auto* image = static_cast<const QImage*>(device);
    const qreal ratio = image->devicePixelRatio();
    const QRect pixels(QPointF(at.x() * ratio, at.y() * ratio).toPoint(),
                       QSizeF(area.width() * ratio, area.height() * ratio).toSize());
    return image->copy(pixels).convertToFormat(QImage::Format_RGB32);
  }
  // Neither: the viewport painted anew from the same tiles.
  counter.grabbing = true;
  const QImage painted = viewport->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
  counter.grabbing = false;
  return painted;
}

bool Differs(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return true;
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      if (std::abs(qRed(p[x]) - qRed(q[x])) > 8 || std::abs(qGreen(p[x]) - qGreen(q[x])) > 8 ||
          std::abs(qBlue(p[x]) - qBlue(q[x])) > 8)
        return true;
  }
  return false;
}

// Waits for a completed repaint of the viewport whose pixels in probe differ
// from before; the time at which that repaint had been flushed, or nothing.
std::optional<Clock::time_point> WaitShown(CLumaroView& view, PaintCounter& counter, const QRect& probe,
                                           const QImage& before, int* paints) {
  uint64_t seen = counter.paints;
  const uint64_t first = seen;
  std::optional<Clock::time_point> shown;
  ProcessUntil(
      [&] {
        if (counter.paints == seen) return false;
        seen = counter.paints;
        // The paint and its flush ran inside the event just processed.
        const Clock::time_point at = Clock::now();
        if (!Differs(ShownPixels(view, counter, probe), before)) return false;
        shown = at;
        return true;
      },
      kShowTimeout);
  if (paints) *paints = int(seen - first);
  return shown;
}

// The dab walk along a horizontal stroke, as the rasterizer walks it: a dab
// at the press point, then each time the distance walked reaches the spacing
// (the segment's end point left for the next segment).
struct Walk {
  double spacing = 1;
  bool hasLast = false;
  int last = 0;
  double walked = 0;
  // The centre of the last dab painted by the segment [from, to), or nothing.
  std::optional<int> Segment(int from, int to) {
    std::optional<int> dab;
    for (int x = from; x < to; ++x) {
      if (hasLast) walked += std::abs(x - last);
      last = x;
      hasLast = true;
      if (walked < spacing) continue;
      walked = 0;
      dab = x;
    }
    return dab;
  }
};

// A colour far from the picture at a point: white on a dark one, black on a light one.
uint32_t FarColour(const QImage& at) {
  if (at.isNull()) return kBlack;
  const QRgb p = at.pixel(at.width() / 2, at.height() / 2);
  return qRed(p) + qGreen(p) + qBlue(p) < 384 ? kWhite : kBlack;
}

class StrokeRun {
 public:
  StrokeRun(CLumaroView& view, PaintCounter& counter, int hardness) : view_(view), counter_(counter) {
    const DabMask mask = BuildDabMask(kDiameter, hardness, 100);
    size_ = mask.size;
    spacing_ = DabSpacing(mask.size);
    zoom_ = view.Zoom();
    const CanvasViewGeometry g = view.Geometry();
    const QRect client = view.viewport()->rect();
    const QRect image(g.imageRect.left, g.imageRect.top, g.imageRect.Width(), g.imageRect.Height());
    const int margin = int(std::ceil(size_ * zoom_)) + 8;
    area_ = (client & image).adjusted(margin, margin, -margin, -margin);
    // A step that walks a little beyond the spacing, so every move paints.
    step_ = std::max(1, int(std::ceil((std::ceil(spacing_) + 3) * zoom_)));
    rowGap_ = std::max(4, int(std::ceil(size_ * zoom_)) + 4);
    row_ = area_.top();
  }
  bool Usable() const { return area_.width() > 4 * step_ && area_.height() > 0; }

  // Presses the brush at the start of the next row; the time until its dab showed.
  std::optional<double> Press() {
    if (row_ > area_.bottom()) row_ = area_.top();
    x_ = area_.left();
    y_ = row_;
    row_ += rowGap_;
    walk_ = Walk{};
    walk_.spacing = spacing_;
    const PixelPoint at = view_.Geometry().ClientToImage({x_, y_});
    lastImageX_ = at.x;
    imageY_ = at.y;
    lastDab_ = at.x;
    const QRect probe = ProbeAround(at.x, at.x);
    const QImage before = ShownPixels(view_, counter_, probe);
    Host().SetColors(FarColour(before), 0xFFFFFF);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(x_, y_), view_.viewport()->mapToGlobal(QPointF(x_, y_)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    const Clock::time_point sent = Clock::now();
    QApplication::sendEvent(view_.viewport(), &press);
    if (!Host().IsBusy()) return std::nullopt;
    const auto shown = WaitShown(view_, counter_, probe, before, nullptr);
    if (!shown) return std::nullopt;
    return Milliseconds(*shown - sent);
  }
  bool RowLeft() const { return x_ + step_ <= area_.right(); }

  // One move along the row; the time until the newest dab showed (negative: never).
  double Move(int* paints) {
    x_ += step_;
    const PixelPoint at = view_.Geometry().ClientToImage({x_, y_});
    const std::optional<int> dab = walk_.Segment(lastImageX_, at.x);
    lastImageX_ = at.x;
    // The newest dab's leading edge, beyond what the dab before it covered
    // by at least a screen pixel.
    const int previous = dab ? *dab - int(std::ceil(spacing_)) : lastDab_;
    if (dab) lastDab_ = *dab;
    const CanvasRect before = DabRect(previous, imageY_, size_);
    const int pixel = int(std::ceil(1.0 / zoom_));
    const int from = before.right + pixel + 1;
    const QRect probe = ProbeAround(from, from + 2 * pixel + 2);
    const QImage shownBefore = ShownPixels(view_, counter_, probe);
    // A pointer event comes at any moment of the worker loops' periods.
    ProcessFor(std::chrono::microseconds(phase_(random_)));
    QMouseEvent move(QEvent::MouseMove, QPointF(x_, y_), view_.viewport()->mapToGlobal(QPointF(x_, y_)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    const Clock::time_point sent = Clock::now();
    QApplication::sendEvent(view_.viewport(), &move);
    if (!dab) return 0;  // nothing to wait for (does not happen with this step)
    const auto shown = WaitShown(view_, counter_, probe, shownBefore, paints);
    if (!shown)
      std::fprintf(stderr, "no dab showed: move to client %d,%d image %d,%d, dab at %d, probe %d,%d %dx%d\n", x_, y_,
                   at.x, imageY_, *dab, probe.x(), probe.y(), probe.width(), probe.height());
    return shown ? Milliseconds(*shown - sent) : -1;
  }

  // False when the stroke was not undone.
  bool Release() {
    const History& history = view_.Document().GetHistory();
    const int before = history.GetCurrentStateIndex();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x_, y_), view_.viewport()->mapToGlobal(QPointF(x_, y_)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view_.viewport(), &release);
    // The stroke is one history state: undone, the picture is untouched again.
    CMainFrame& frame = editor->window.Frame();
    frame.UpdateCommands();
    frame.TriggerCommand(kUndoCommand);
    ProcessFor(std::chrono::milliseconds(120));
    return history.GetCurrentStateIndex() == before;
  }

 private:
  // The client rectangle that shows image columns [x0, x1] around the row.
  QRect ProbeAround(int x0, int x1) const {
    const CanvasViewGeometry g = view_.Geometry();
    const PixelPoint a = g.ImageToClient({x0, imageY_ - 1});
    const PixelPoint b = g.ImageToClient({x1, imageY_ + 1});
    return QRect(QPoint(a.x, a.y), QPoint(std::max(a.x, b.x), std::max(a.y, b.y)));
  }

  CLumaroView& view_;
  PaintCounter& counter_;
  int size_ = 0;
  double spacing_ = 1;
  float zoom_ = 1;
  QRect area_;
  int step_ = 1;
  int rowGap_ = 1;
  int row_ = 0;
  int x_ = 0, y_ = 0;
  int lastImageX_ = 0, imageY_ = 0, lastDab_ = 0;
  Walk walk_;
  std::minstd_rand random_{20240611u};
  std::uniform_int_distribution<int> phase_{0, 19999};  // microseconds
};

// Makes the view the active one at the zoom asked for, showing the whole picture.
bool Prepare(CLumaroView& view, int zoom) {
  CMainFrame& frame = editor->window.Frame();
  QMdiSubWindow* child = nullptr;
  for (QWidget* up = view.parentWidget(); up && !child; up = up->parentWidget()) child = qobject_cast<QMdiSubWindow*>(up);
  if (!child) return false;
  if (Host().ActiveView() != &view) {
    frame.MdiArea()->setActiveSubWindow(child);
    if (!ProcessUntil([&] { return Host().ActiveView() == &view; }, std::chrono::seconds(2))) return false;
    // A press just after the document became active would be dropped.
    ProcessFor(std::chrono::milliseconds(3 * kClickGuardMs));
  }
  if (zoom == kZoom100)
    view.SetZoom(1.0f);
  else if (zoom == kZoom33)
    view.SetZoom(1.0f / 3.0f);
  else
    view.SetZoomMode(kZoomFitOnScreen);
  view.Redraw();
  ProcessFor(std::chrono::milliseconds(150));
  return ProcessUntil([&] { return view.Complete(); }, std::chrono::seconds(5));
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t index = std::min(values.size() - 1, size_t(std::lround(p * double(values.size() - 1))));
  return values[index];
}

void BM_MoveToDabOnScreen(benchmark::State& state) {
  const int document = int(state.range(0));
  const int zoom = int(state.range(1));
  const int hardness = int(state.range(2));
  CLumaroView* view = editor->views[document];
  if (!view) {
    state.SkipWithError("no such document (LUMARO_BENCH_PHOTO names the photo)");
    return;
  }
  if (!Prepare(*view, zoom)) {
    state.SkipWithError("the view did not become active and complete");
    return;
  }
  ToolHost& host = Host();
  host.Options().brushDiameter = kDiameter;
  host.Options().brushHardness = hardness;
  host.Options().brushOpacity = 100;
  if (host.SelectTool(kBrushTool) != 1) {
    state.SkipWithError("the brush could not be chosen");
    return;
  }
  host.ApplyToolOptions(kBrushTool);
  StrokeRun run(*view, editor->counters[document], hardness);
  if (!run.Usable()) {
    state.SkipWithError("the view is too small");
    return;
  }
  std::vector<double> moves, presses;
  int paints = 0, missed = 0;
  bool stroking = false;
  bool failed = false;
  for (auto _ : state) {
    // A move whose dab never showed is counted and replaced by the next one.
    double ms = -1;
    for (int attempt = 0; attempt < 3 && ms < 0 && !failed; ++attempt) {
      if (!stroking || !run.RowLeft()) {
        if (stroking && !run.Release()) {
          state.SkipWithError("the stroke was not undone");
          failed = true;
          break;
        }
        const std::optional<double> press = run.Press();
        if (!press) {
          state.SkipWithError("the press painted nothing on screen");
          failed = true;
          break;
        }
        presses.push_back(*press);
        stroking = true;
      }
      int movePaints = 0;
      ms = run.Move(&movePaints);
      if (ms < 0) {
        ++missed;
        continue;
      }
      paints += movePaints;
    }
    if (failed) break;
    if (ms < 0) {
      state.SkipWithError("three moves in a row showed no dab");
      break;
    }
    moves.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
  }
  if (stroking && !run.Release()) state.SkipWithError("the stroke was not undone");
  state.counters["p50_ms"] = Percentile(moves, 0.5);
  state.counters["p90_ms"] = Percentile(moves, 0.9);
  state.counters["max_ms"] = Percentile(moves, 1.0);
  state.counters["press_p50_ms"] = Percentile(presses, 0.5);
  state.counters["paints/move"] = moves.empty() ? 0.0 : double(paints) / double(moves.size());
  state.counters["missed"] = missed;
  state.counters["zoom%"] = double(view->Zoom()) * 100.0;
}

double Max(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

void Register() {
  for (int document : {kMadeDocument, kPhotoDocument})
    for (int zoom : {kZoom100, kZoom33, kZoomFit})
      for (int hardness : {100, 0}) {
        if (!editor->views[document]) continue;
        const std::string name = std::string("BM_MoveToDabOnScreen/") + (document == kMadeDocument ? "5000x4000" : "photo") +
                                 (zoom == kZoom100 ? "/zoom100" : zoom == kZoom33 ? "/zoom33" : "/fit") +
                                 "/hardness" + std::to_string(hardness);
        benchmark::RegisterBenchmark(name.c_str(), BM_MoveToDabOnScreen)
            ->Args({document, zoom, hardness})
            ->UseManualTime()
            ->Iterations(kMovesPerRepetition)
            ->Repetitions(5)
            ->ComputeStatistics("max", Max)
            ->Unit(benchmark::kMillisecond);
      }
  // The bytes of a dab's tiles at 100 % (2 x 2 tiles) and below it (3 x 3,
  // one tile of margin each side), and of one whole viewport picture, which
  // every paint of the view assembles.
  const int64_t tile = int64_t(kTileSize) * kTileSize * 4;
  benchmark::RegisterBenchmark("BM_Memcpy/dab_tiles_2x2", MemcpyBaseline)->Arg(4 * tile);
  benchmark::RegisterBenchmark("BM_Memcpy/dab_tiles_3x3", MemcpyBaseline)->Arg(9 * tile);
  if (CLumaroView* view = editor->window.Frame().ActiveView()) {
    const QSize size = view->viewport()->size();
    benchmark::RegisterBenchmark("BM_Memcpy/viewport_picture", MemcpyBaseline)
        ->Arg(int64_t(size.width()) * size.height() * 4);
  }
}

CLumaroView* ShowOpened(CLumaroDoc* document) {
  if (!document) return nullptr;
  CMainFrame& frame = editor->window.Frame();
  CChildFrame* child = frame.FrameOf(*document);
  if (!child) return nullptr;
  child->showMaximized();
  frame.MdiArea()->setActiveSubWindow(child);
  return child->View();
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace
}  // namespace lumaro::bench

int main(int argc, char** argv) {
  using namespace lumaro;
  using namespace lumaro::bench;
  benchmark::Initialize(&argc, argv);
  QApplication application(argc, argv);
  Editor state;
  editor = &state;
  if (const char* readBack = std::getenv("LUMARO_BENCH_READBACK"))
    state.readBackFromScreen = std::string(readBack) == "screen";
  if (!state.window.Start()) {
    std::fprintf(stderr, "the editor did not start\n");
    return 1;
  }
  CMainFrame& frame = state.window.Frame();
  frame.showMaximized();
  ProcessFor(std::chrono::milliseconds(300));
  state.views[kMadeDocument] = state.window.OpenDocument(kPictureWidth, kPictureHeight);
  if (const char* photo = std::getenv("LUMARO_BENCH_PHOTO"))
    state.views[kPhotoDocument] = ShowOpened(frame.OpenDocumentFile(QString::fromLocal8Bit(photo)));
  for (int i = 0; i < 2; ++i)
    if (state.views[i]) state.views[i]->viewport()->installEventFilter(&state.counters[i]);
  state.waker.setInterval(50);
  state.waker.start();
  // The maximized windows take their size.
  ProcessFor(std::chrono::milliseconds(1000));
  benchmark::AddCustomContext("platform", QGuiApplication::platformName().toStdString());
  benchmark::AddCustomContext("read back from", state.readBackFromScreen ? "the screen" : "the backing store");
  benchmark::AddCustomContext("loadavg at start", LoadAverage());
  Register();
  benchmark::RunSpecifiedBenchmarks();
  std::fprintf(stderr, "loadavg at end: %s\n", LoadAverage().c_str());
  for (CLumaroView* view : state.views)
    if (view) view->Document().SetDirty(0);
  state.window.Close();
  benchmark::Shutdown();
  return 0;
}
