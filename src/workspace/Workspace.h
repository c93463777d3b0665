#pragma once
// The one application-wide object: owner of the scratch store, the shared
// WorkBuffer, the lookup tables and the flags the threads share. It lives
// exactly as long as the main frame.
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "document/DocumentServices.h"
#include "platform/FrameServices.h"
#include "adjust/ImageProcessor.h"
#include "store/FileDynamicStore.h"
#include "tools/ToolHost.h"
#include "view/CanvasRenderer.h"
#include "workspace/DialogPositions.h"
#include "workspace/FileQueue.h"
#include "workspace/PaletteRefresh.h"

namespace lumaro {

class ImageDocument;

class Workspace : public DocumentServices {
 public:
  // The WorkBuffer that start-up ensures: 5000 x 4000 pixels.
  static constexpr int kStartWorkWidth = 5000;
  static constexpr int kStartWorkHeight = 4000;
  static constexpr uint64_t kStartWorkPixels = 20000000;
  static constexpr uint64_t kWorkBytesPerPixel = 5;

  explicit Workspace(FileSystem& fileSystem = SystemFileSystem());
  ~Workspace() override;
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  FileDynamicStore& Store() override { return store_; }

  // The shared WorkBuffer, grown to at least width x height pixels (5 bytes
  // each, zero-filled when allocated). 0 when it could not be allocated.
  BlockId EnsureWorkBuffer(int width, int height) override;
  // What documents call for their canvas size: EnsureWorkBuffer, or, when
  // the WorkBuffer is made on demand, only a note of the size that the next
  // EnsureWorkBuffer makes at least.
  BlockId ReserveWorkBuffer(int width, int height) override;
  // Set by programs without the editor's tools (lumaro-cli): the WorkBuffer is
  // made by the first step that asks for it, not by opening a document.
  void MakeWorkBufferOnDemand() { workBufferOnDemand_ = true; }
  BlockId WorkBuffer() const { return workBuffer_; }
  BlockId FirstWorkBuffer() const { return firstWorkBuffer_; }
  uint64_t WorkBufferCapacity() const { return workCapacity_; }
  // Replaces the WorkBuffer with a fresh zero-filled block of pixels x 5 bytes
  // and records it as the first one (used by the cleaning of the store).
  BlockId ReplaceWorkBuffer(uint64_t pixels, bool compactFirst, bool clearFirst);

  FrameServices& Frame() override { return frame_ ? *frame_ : nullFrame_; }
  void SetFrame(FrameServices* frame) { frame_ = frame; }

  // --- The application's state, shared with the worker threads ---
  // True until the editor begins to end.
  bool Running() const { return running_.load(std::memory_order_acquire) == 1; }
  void StopRunning() { running_.store(0, std::memory_order_release); }
  // The flag the gesture thread's passes watch (1 while running).
  const std::atomic<int>& RunningFlag() const { return running_; }
  // A window's frame is dragged with the mouse (the outline waits meanwhile).
  bool FrameDragging() const { return frameDragState_.load() == 9; }
  void SetFrameDragging(bool dragging) { frameDragState_.store(dragging ? 9 : 10); }
  // The editor is the active application (read by the outline thread).
  bool ApplicationActive() const { return applicationActive_.load() == 1; }
  void SetApplicationActive(bool active) { applicationActive_.store(active ? 1 : 0); }
  // The phase of the selection outline's pattern (OutlineAnimation.h).
  int AntsPhase() const { return antsPhase_.load(); }
  void SetAntsPhase(int phase) { antsPhase_.store(phase); }
  // A print job is in progress: nothing is drawn and the editor stays open.
  bool Printing() const { return printing_.load() == 1; }
  void SetPrinting(bool printing) { printing_.store(printing ? 1 : 0); }
  // Whether the palettes are shown (F4 and the placement rules): 1 or 0.
  int PalettesShown() const { return palettesShown_; }
  void SetPalettesShown(int shown) { palettesShown_ = shown; }
  // True only the first time: the new-document request the start-up makes by itself.
  bool TakeFirstNewRequest() { return std::exchange(firstNew_, 1) == 0; }
  // The size of the screen the main window is on.
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }
  void SetScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
  }
  // The number of the next document (the first one gets 1).
  int NextDocumentNumber() { return ++documentCounter_; }
  QString scratchDirectory;

  ToolHost toolHost;
  // The files waiting for the batch open (the tool host's file queue mode).
  FileQueue fileQueue{toolHost};
  // Where each adjustment and filter dialog was last closed.
  DialogPositions dialogPositions;

  // The active document (set by the tool host when a view is activated).
  ImageDocument* activeDocument = nullptr;
  // Ends any tool gesture in progress except a batch open; set by the tool host.
  std::function<void()> endToolGesture;
  // The display tile cache and the renderer of the active view (built at start-up).
  std::unique_ptr<CanvasRenderer> canvasRenderer;
  void BuildTileCache(int screenWidth, int screenHeight);

  // The engine of the adjustments and filters that work on the document.
  // One engine serves every document, as one adjustment dialog is open at a
  // time; it holds the tool host's selection outline still while a dialog is
  // open.
  ImageProcessor& Adjustments(ImageDocument& document) {
    (void)document;
    return adjustments_;
  }

  // --- What documents ask of the application ---
  CanvasRenderer* Renderer() override { return canvasRenderer.get(); }
  void DocumentStarting() override { toolHost.ResetDocumentState(); }
  void DocumentReady(ImageDocument* document) override { toolHost.DocumentReady(document); }
  void DocumentClosing(ImageDocument* document) override { toolHost.DocumentClosing(document); }
  void OutlineRequested() override { SetFrameDragging(false); }
  void RefreshPalettes(ImageDocument& document) override {
    (void)document;
    RefreshPalettes();
  }

  // The layers and history palettes (set by the window side for as long as they live).
  void SetPalettes(PaletteRefresh* palettes) { palettes_ = palettes; }
  // Repaints the palettes that show the active document.
  void RefreshPalettes() {
    if (palettes_) palettes_->RefreshPalettes();
  }

 private:
  std::atomic<int> running_{1};
  std::atomic<int> frameDragState_{10};
  std::atomic<int> applicationActive_{0};
  std::atomic<int> antsPhase_{100};
  std::atomic<int> printing_{0};
  int palettesShown_ = 0;
  int firstNew_ = 0;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  int documentCounter_ = 0;
  bool workBufferOnDemand_ = false;
  FileDynamicStore store_;
  BlockId workBuffer_ = 0;
  BlockId firstWorkBuffer_ = 0;
  uint64_t workCapacity_ = 0;
  uint64_t reservedPixels_ = 0;
  FrameServices* frame_ = nullptr;
  FrameServices nullFrame_;
  PaletteRefresh* palettes_ = nullptr;
  ImageProcessor adjustments_{&toolHost.animatedOutline};
};

}  // namespace lumaro
