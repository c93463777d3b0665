#pragma once
// The engine of the tone and colour adjustments. One instance serves the
// whole application (the workspace holds it) and is used from the
// user-interface thread only.
//
// An adjustment with a dialog runs in three calls that the dialog makes:
//   Begin...(document)        captures the document's current layer, its
//                             selection and zoom; changes nothing. false when
//                             the current layer is no pixel layer.
//   Preview...(parameters)    stores the parameters and shows the adjusted
//                             layer on the canvas (only the tiles on screen,
//                             weighted by the selection exactly as the commit).
//   Finish...(apply, params)  apply = 1: the layer is changed inside the
//                             selection as one history state; apply = 0
//                             (cancel): layer and history stay untouched. In
//                             both cases the preview goes and the canvas is
//                             redrawn from the stored pixels.
// Desaturate and Invert run at once.
//
// The processor reaches the document only through the ImageDocument handed
// to Begin (its layers, history and redraw requests) and the wait cursor and
// status-bar progress through that document's services (FrameServices).
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "layers/Layer.h"
#include "pixel/CanvasRect.h"
#include "pixel/WorkStop.h"

namespace lumaro {

class CurrentLayerSource;
class FilterPreview;
class RandomNumbers;
class ImageDocument;
class RowOperation;
class ShadowsHighlightsPreview;

// Which adjustment the canvas previews (kept after the dialog closes).
enum PreviewMode : int {
  kPreviewNone = 0,
  kPreviewBrightnessContrast = 1,
  kPreviewLevels = 3,
  kPreviewCurves = 4,
  kPreviewSaturation = 6,
  kPreviewColorBalance = 7,
  kPreviewBlur = 8,
  kPreviewSharpen = 9,
  kPreviewAddNoise = 10,
  kPreviewMosaic = 11,
  kPreviewShadowsHighlights = 12,
};

// The four commands of the noise reduction submenu.
enum class NoiseReduction { Fine, Medium, Coarse, Grey };

// A tone curve: the new value (0-255) of each value 0-255.
using ToneTable = std::array<int, 256>;
// Counts per level 0-255.
using Histogram = std::array<int32_t, 256>;

// The Levels dialog's thumbs: input black, middle and white, output black
// and white (output black may exceed output white).
struct LevelsSettings {
  int inputBlack = 0;
  int inputMiddle = 127;
  int inputWhite = 255;
  int outputBlack = 0;
  int outputWhite = 255;
};

// The colour balance sliders, each -100..100 (cyan-red, magenta-green,
// yellow-blue), and the luminosity check box (carried for the dialog; the
// balance tables do not depend on it).
struct ColorBalanceSettings {
  int cyanRed = 0;
  int magentaGreen = 0;
  int yellowBlue = 0;
  bool preserveLuminosity = false;
};

// The shadows/highlights sliders: shadows and highlights 0-100, range 1-256.
struct ShadowsHighlightsSettings {
  int shadows = 50;
  int highlights = 0;
  int range = 30;
};

class ImageProcessor {
 public:
  // animatedOutline: the tool host's flag, set to 0 while a dialog is open
  // (by Begin...) and back to 1 by Finish...; none: no flag to keep.
  explicit ImageProcessor(std::atomic<int>* animatedOutline = nullptr);
  ~ImageProcessor();
  ImageProcessor(const ImageProcessor&) = delete;
  ImageProcessor& operator=(const ImageProcessor&) = delete;

  // Whether the adjustments may run on document: it has an image and its
  // current layer is a pixel layer. (The menu also checks that no tool
  // operation is in progress.)
  static bool CanAdjust(ImageDocument& document);

  // The adjustment whose preview the canvas shows (kPreview...).
  int previewMode = kPreviewNone;

  // True between a Begin... and its Finish....
  bool Active() const { return document_ != nullptr; }
  ImageDocument* Document() const { return document_; }

  // --- Levels (dialog "色阶", history "色阶") ---
  // Also counts the histograms and resets lut to the identity.
  bool BeginLevels(ImageDocument& document);
  void PreviewLevels(const LevelsSettings& settings);
  bool FinishLevels(int apply, const LevelsSettings& settings);
  // The histograms counted by the last BeginLevels (or BeginShadowsHighlights):
  // every s-th row of the whole layer, alpha ignored; histSum[v] =
  // red + green + blue counts of v.
  const Histogram& HistSum() const { return histSum_; }
  const Histogram& HistRed() const { return histRed_; }
  const Histogram& HistGreen() const { return histGreen_; }
  const Histogram& HistBlue() const { return histBlue_; }
  // (sum of histSum) / 256, integer; 0 for a layer of fewer than 86 pixels,
  // where the dialog draws no bars.
  int HistogramMean() const;

  // --- Curves (dialog "曲线", history "曲线") ---
  // The dialog's curve model computes the table; Begin resets lut.
  bool BeginCurves(ImageDocument& document);
  void PreviewCurves(const ToneTable& table);
  bool FinishCurves(int apply, const ToneTable& table);

  // The tone curve shared by Levels and Curves (values 0-255).
  const ToneTable& Lut() const { return lut_; }

  // --- Brightness/contrast (dialog "亮度对比度"), each -100..100 ---
  bool BeginBrightnessContrast(ImageDocument& document);
  void PreviewBrightnessContrast(int brightness, int contrast);
  bool FinishBrightnessContrast(int apply, int brightness, int contrast);

  // --- Colour balance (dialog "颜色平衡", history "色彩平衡") ---
  bool BeginColorBalance(ImageDocument& document);
  void PreviewColorBalance(const ColorBalanceSettings& settings);
  bool FinishColorBalance(int apply, const ColorBalanceSettings& settings);

  // --- Saturation (dialog "饱和度"), the slider value -100..100 ---
  bool BeginSaturation(ImageDocument& document);
  void PreviewSaturation(int value);
  bool FinishSaturation(int apply, int value);

  // --- Shadows/highlights (dialog "暗部高光:", history "暗部高光") ---
  // Begin counts the histograms, builds the stretch table and prepares the
  // preview of the visible area. The dialog's 100 ms timer decides when to
  // call Preview.
  bool BeginShadowsHighlights(ImageDocument& document);
  void PreviewShadowsHighlights(const ShadowsHighlightsSettings& settings);
  bool FinishShadowsHighlights(int apply, const ShadowsHighlightsSettings& settings);

  // --- Filters (menu "滤镜(&T)") ---
  // Blur (dialog "模糊", history "模糊"), slider position 1-110: up to 10 a
  // light Gaussian blur, above it a box blur of radius position - 10 that
  // grows the layer by the radius.
  bool BeginBlur(ImageDocument& document);
  void PreviewBlur(int position);
  bool FinishBlur(int apply, int position);
  // "锐化清晰" at once: amount 10 over the 3 x 3 window.
  bool SharpenOnce(ImageDocument& document);
  // Sharpen with its dialog ("锐化", history "锐化清晰"): amount 1-100, radius 1-100.
  bool BeginSharpen(ImageDocument& document);
  void PreviewSharpen(int amount, int radius);
  bool FinishSharpen(int apply, int amount, int radius);
  // Add noise (dialog "添加杂色"): amount 0-100, monochrome. Begin seeds random
  // with seed (the time when none is given); the preview's noise is drawn at
  // Begin and when monochrome changes, the commit draws its own.
  bool BeginAddNoise(ImageDocument& document, RandomNumbers& random, std::optional<uint32_t> seed = std::nullopt);
  void PreviewAddNoise(int amount, bool monochrome);
  bool FinishAddNoise(int apply, int amount, bool monochrome);
  // Mosaic (dialog "马塞克", history "马塞克滤镜"): cell size 2-200.
  bool BeginMosaic(ImageDocument& document);
  void PreviewMosaic(int cell);
  bool FinishMosaic(int apply, int cell);
  // The noise reduction commands, at once. A layer of more than 5,000,000
  // pixels asks first (the two-blur filters); No changes nothing.
  bool ReduceNoise(ImageDocument& document, NoiseReduction kind);

  // --- Immediate commands (history "去色", "反色") ---
  // false, with nothing changed, when CanAdjust is false.
  bool Desaturate(ImageDocument& document);
  bool Invert(ImageDocument& document);

 public:
  // Computes the target layer from the source layer, weighted by the mask
  // (null: none); 1 on success. It only computes pixels (it may run on a
  // worker thread) and gives up, returning 0, when the stop is asked for.
  using CommitStep = std::function<int(FileDynamicStore& store, const Layer& source, Layer& target, const Layer* mask,
                                       const WorkStop& stop)>;

 private:
  bool Begin(ImageDocument& document, int mode);
  std::shared_ptr<CurrentLayerSource> OperationSource(std::shared_ptr<const RowOperation> operation);
  void ShowPreview(std::shared_ptr<CurrentLayerSource> source);
  // editRect: the rectangle of the new layer when the change grows it
  // (none: the layer keeps its rectangle).
  bool Finish(int apply, const CommitStep& commit, const QString& name, const CanvasRect* editRect = nullptr);
  bool Commit(const CommitStep& commit, const QString& name, const CanvasRect* editRect);
  // The filters' preview of the visible area, reaching filterMargin_ pixels around it.
  void MakeFilterPreview();
  void ShowFilterPreview(const std::function<void(FilterPreview&)>& update);
  bool RunFilterAtOnce(ImageDocument& document, const CommitStep& commit, const QString& name);
  bool RunAtOnce(ImageDocument& document, std::shared_ptr<const RowOperation> operation, const QString& name);
  CanvasRect PreviewArea() const;
  void TakeHistograms();
  void MakeShadowsPreview();

  std::atomic<int>* animatedOutline_ = nullptr;
  ImageDocument* document_ = nullptr;
  LayerPtr sourceLayer_;
  LayerPtr mask_;
  Histogram histSum_{};
  Histogram histRed_{};
  Histogram histGreen_{};
  Histogram histBlue_{};
  ToneTable lut_{};
  ToneTable stretch_{};
  std::shared_ptr<ShadowsHighlightsPreview> shadowsPreview_;
  // Made at the first preview (a commit without one, as on the command
  // line, never samples the layer); filterMargin_ is how far it reaches.
  std::shared_ptr<FilterPreview> filterPreview_;
  int filterMargin_ = 0;
  // Add noise: the generator, and the noise of the preview's sample.
  RandomNumbers* random_ = nullptr;
  std::vector<int8_t> previewNoise_;
  bool previewMonochrome_ = false;
};

}  // namespace lumaro
