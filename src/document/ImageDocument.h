#pragma once
// The core of one open document: its number, dirty flag, path, canvas size
// and resolution, the layer stack and the history, and the display state that
// the view and the renderer share. All other parts talk to this object.
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

#include "document/DocumentDialogs.h"
#include "document/DocumentServices.h"
#include "view/DisplayState.h"
#include "history/History.h"
#include "history/HistoryHost.h"
#include "layers/LayerHost.h"
#include "layers/LayerManager.h"

namespace lumaro {

class CanvasRenderer;
struct RenderView;

constexpr int kDefaultResolution = 2834;  // pixels per metre (72 per inch)
constexpr int64_t kLargeImagePixels = 20000000;

class ImageDocument : public LayerHost, public HistoryHost, private RenderPause {
 public:
  explicit ImageDocument(DocumentServices& services);
  ~ImageDocument() override;
  ImageDocument(const ImageDocument&) = delete;
  ImageDocument& operator=(const ImageDocument&) = delete;

  // Shows the new-image dialog and creates the image. 1 or 0.
  int NewImage(int number, DocumentDialogs& dialogs);
  // The image of a given size, white (steps after the dialog). 1 or 0.
  int CreateImage(int number, const NewImageSize& size);
  // Reads a raster file (an LVD document later). 1 or 0.
  int OpenImage(const QString& path, int number);
  // Writes the document; the extension selects the format. 1 or 0; every
  // failure has been shown to the user and leaves the document dirty.
  int SaveToFile(const QString& path, DocumentDialogs& dialogs);
  // Teardown before the window goes.
  void CloseImage();
  // The state after construction.
  void Reset();

  // --- The render pause protocol (on the document's concurrency gate) ---
  // Stops the workers that read the document and waits until they have.
  void PauseRendering();
  // Takes a fresh layer snapshot, makes every tile key stale, asks for a
  // full redraw and lets the renderer go on.
  void ResumeRendering();
  // Lets the renderer go on without a new request.
  void EndRenderPause();

  // --- Redraw requests of the view (each pauses the renderer first) ---
  void RequestRedraw();
  void RequestRedraw(const CanvasRect& rect);
  void RequestFullRedraw();
  void RequestRebuild();
  void RequestPreview(int code, const CanvasRect& rect);
  void RequestAdjustPreview(const CanvasRect& rect);
  void RequestSplit(int code);
  void RequestOutline();
  void RequestPreviewAll();
  // Hands the view's geometry to the renderer (pausing it when it changed).
  void PublishView(const RenderView& view);
  // The Workspace's renderer when it renders this document, else null.
  CanvasRenderer* RendererOfThis();
  // The layer records the renderer reads (taken while it is paused).
  void TakeSnapshot();
  // Shows source in the current layer's place until it is replaced or
  // cleared (null) — the seam of adjustment and filter previews, strokes in
  // progress and the free transform. Pauses the renderer; the caller asks for
  // the redraw it needs.
  void SetPreviewSource(std::shared_ptr<CurrentLayerSource> source);

  // Runs a change of the layer stack (a layer command) with the renderer
  // paused, then asks for a full redraw. waitCursor shows the wait cursor
  // meanwhile. Returns what the change returned.
  bool ChangeLayers(const std::function<bool(LayerManager&)>& change, bool waitCursor = false);

  // --- Fields ---
  int Number() const { return number_; }
  int Dirty() const { return dirty_; }
  void SetDirty(int dirty) { dirty_ = dirty; }
  const QString& Path() const { return path_; }
  void SetPath(const QString& path) { path_ = path; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Resolution() const { return resolution_; }
  int HasImage() const { return display.hasImage.load(); }
  DocumentServices& Services() { return services_; }
  // The gate that every worker reading this document passes through.
  ConcurrencyGate& Gate() { return display.gate; }
  LayerManager& Layers() { return layers_; }
  lumaro::History& GetHistory() { return history_; }
  const lumaro::History& GetHistory() const { return history_; }
  // The names of the history states, the first state first.
  QStringList HistoryRows() const;
  // The 1-based row of the current state; 0 while the start view is shown.
  int CurrentHistoryRow() const;
  // The title of the document's window: the file name, or "未标题%d".
  QString Title() const;

  // The composite (on white) at a canvas pixel as blue, green, red; false
  // outside the canvas or without an image.
  bool ProbeComposite(int x, int y, uint8_t bgr[3]);

  // --- LayerHost ---
  int CanvasWidth() const override { return width_; }
  int CanvasHeight() const override { return height_; }
  int DisplayWidth() const override { return displayWidth; }
  int DisplayHeight() const override { return displayHeight; }
  void SetDisplayRequest(int tag) override { display.request.store(tag); }
  void RefreshLayersPalette() override { services_.RefreshPalettes(*this); }

  // --- HistoryHost ---
  void SetModified() override { dirty_ = 1; }
  void SetCanvasSize(int width, int height) override {
    width_ = width;
    height_ = height;
  }
  void RefreshHistoryPalette() override { services_.RefreshPalettes(*this); }
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  RenderPause& DisplayPause() override { return *this; }

  // --- Display state shared with the view and the worker threads ---
  std::atomic<int> active{1};
  double zoom = 1.0;
  int visibleLeft = 0, visibleTop = 0, visibleRight = 0, visibleBottom = 0;
  int displayWidth = 0;
  int displayHeight = 0;
  DisplayState display;

 private:
  // The steps that new and open share before the layers are made.
  void Prepare(int number);
  // The first history state (code 1) under the given name.
  void RecordFirstState(const QString& name);
  void BecomeReady();
  // RenderPause (for the history's jumps).
  void Pause() override { PauseRendering(); }
  void Resume() override { ResumeRendering(); }

  DocumentServices& services_;
  int number_ = 0;
  int dirty_ = 0;
  QString path_;
  int width_ = 0;
  int height_ = 0;
  int resolution_ = kDefaultResolution;
  LayerManager layers_;
  lumaro::History history_;
};

}  // namespace lumaro
