#pragma once
// The application-wide owner of the current tool. It knows whether a gesture
// runs (the busy flag), hands every input of the active canvas view to the
// tool registered under the current tool's number, takes over presses for
// the temporary hand (Space) and move (Ctrl) tools, keeps the options-bar
// settings, the foreground and background colours, the letters that choose
// tools, the cursors and the modes (free transform, file queue). The tools
// see it as their ToolContext.
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>

#include "tools/SelectionNudge.h"
#include "tools/Tool.h"
#include "tools/ToolContext.h"
#include "tools/ToolId.h"
#include "tools/ToolOptions.h"
#include "tools/ToolPairMemory.h"
#include "tools/ToolRegistry.h"

namespace lumaro {

class CanvasViewControl;
class ImageDocument;
class ToolFrame;

// A press this soon after the active document changed is dropped.
constexpr int64_t kClickGuardMs = 50;

inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kWhite = 0xFFFFFF;

class ToolHost final : public ToolContext {
 public:
  // Registers every tool family.
  ToolHost();
  ~ToolHost();
  ToolHost(const ToolHost&) = delete;
  ToolHost& operator=(const ToolHost&) = delete;

  // The window side (palette, options bar, hints); none until it is set.
  void SetFrame(ToolFrame* frame);
  ToolFrame& Frame() const;
  // The clock of the click guard (tests set their own).
  void SetClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }

  // The tools by number.
  ToolRegistry& Tools() { return tools_; }
  const ToolRegistry& Tools() const { return tools_; }

  bool IsBusy() const { return busy.load() != 0; }
  // One pass of the gesture thread (every 20 ms): while a gesture of the
  // current tool (not a temporary one) runs, its continuous work, until the
  // gesture ends or running drops to 0.
  void RunGestureWork(const std::atomic<int>& running);
  // Called (user-interface thread) when a press began a gesture with
  // continuous work: the gesture thread's next pass starts now instead of at
  // the end of its period.
  void SetGestureWake(std::function<void()> wake) { gestureWake_ = std::move(wake); }
  int CurrentTool() const override { return currentTool.load(); }
  // The tool the palette shows (the current tool but for the modes).
  int PaletteTool() const { return paletteTool_; }

  // --- Choosing tools ---
  // Makes id current: 1 when switched, 0 when refused (a gesture runs).
  // Choosing the palette's current tool again does nothing (and gives 1).
  int SelectTool(int id);
  // A single-letter shortcut (upper or lower case), the pair letters
  // alternating; false when the letter chooses no tool.
  bool ChooseToolByLetter(char letter);

  // --- Options ---
  ToolOptions& Options() { return options_; }
  const ToolOptions& Options() const { return options_; }
  // Loads the options into the tool serving id (after every change of the bar).
  void ApplyToolOptions(int id);
  // The bar changed a setting of the current tool.
  void OptionsEdited() { ApplyToolOptions(CurrentTool()); }
  // A command button of the current tool's options panel (measure "清除",
  // the zoom panel's view sizes, later crop and transform buttons); false
  // when no tool carries it out now.
  bool RunToolCommand(int controlId);
  bool ToolCommandAvailable(int controlId) const;
  // "[" (smaller) and "]" (larger) while the brush panel shows.
  void StepBrushSize(bool larger);
  // Alt+1..5: the selection mode of a selection tool, the pen's mode.
  void PressModeKey(int number);

  // --- The arrow-key nudge of the selection outline ---
  // Records the outline's move by the arrow keys, if one is pending, and lets
  // the outline animate again. The host calls it on the key's release, on a
  // press and when another document becomes active; the window side calls it
  // when the application is deactivated.
  void EndSelectionNudge();

  // --- Colours (0x00BBGGRR) ---
  uint32_t Foreground() const override { return foreground_; }
  uint32_t Background() const override { return background_; }
  void SetColors(uint32_t foreground, uint32_t background) override;
  void ResetColors() { SetColors(kBlack, kWhite); }     // D
  void SwapColors() { SetColors(background_, foreground_); }  // X
  // A click on a swatch: the colour dialog, the chosen colour taken.
  void ChooseForeground();
  void ChooseBackground();

  // --- The active document and view ---
  // The active view changed (null: no document is left). Sets the click
  // guard unless told not to (a view without a window).
  void AttachDocument(ImageDocument* document, CanvasViewControl* view = nullptr, bool clickGuard = true);
  ImageDocument* ActiveDocument() const override { return activeDocument_; }
  CanvasViewControl* ActiveView() const override { return activeView_; }
  // Per-document hooks.
  void ResetDocumentState() {}
  void DocumentReady(ImageDocument* document) { (void)document; }
  void DocumentToolsEnd(ImageDocument* document) { (void)document; }
  void DocumentClosing(ImageDocument* document);

  // --- Input from the active canvas view, on the user-interface thread ---
  // The tools see pointer points limited to ±kCoordinateLimit client pixels.
  void OnToolMouseDown(const ToolInput& input);
  void OnToolMouseMove(const ToolInput& input);
  void OnToolMouseUp(const ToolInput& input);
  void OnToolDoubleClick(const ToolInput& input);
  void OnToolKeyDown(const ToolKey& key);
  void OnToolKeyUp(const ToolKey& key);
  void OnToolChar(const ToolKey& key);
  void OnToolCaptureLost();
  // Draws the tool overlay after the view has repainted and reinstalls the
  // current tool's cursor.
  void DrawToolOverlay(OverlayPainter& painter, const CanvasViewGeometry& view);
  // Draws what the current tool shows in a view that is not the active one.
  void DrawInactiveViewOverlay(OverlayPainter& painter, const CanvasViewGeometry& view);
  // Layers dragged between documents with the move tool.
  void OnToolDragEnter(const ToolInput& input);
  void OnToolDragOver(const ToolInput& input);
  void OnToolDragLeave(const ToolInput& input);
  void OnToolDrop(const ToolInput& input);

  // --- Cursors ---
  // Installs the cursor of the current tool on the active view (the brush
  // circle rebuilt for the brush size and zoom; the source cursor of the
  // clone stamp and healing brush while Alt is held).
  void InstallCursor(bool altHeld = false) override;
  // The size of the brush circle now installed (0: none).
  int BrushCursorSizeShown() const { return brushCursorSize_; }

  // --- What else the tools ask of the host ---
  void SetOutlineAnimated(bool animated) override { animatedOutline.store(animated ? 1 : 0); }
  void ShowMeasureReadouts(const QStringList& texts) override;

  // --- The file queue mode (the queue itself is the workspace's FileQueue) ---
  // The mode takes the place of the current tool and holds the busy flag;
  // leaving it restores the tool (nothing when the mode is not current).
  void EnterFileQueueMode() { EnterMode(kFileQueueMode); }
  void LeaveFileQueueMode();
  bool FileQueueModeCurrent() const { return CurrentTool() == kFileQueueMode; }
  // What Esc does while the mode is current: the owner of the queue ends it
  // (and with it the mode). Without one the host leaves the mode.
  void SetFileQueueEnd(std::function<void()> end) { fileQueueEnd_ = std::move(end); }

  // Read by the worker loops without locks.
  std::atomic<int> busy{0};
  std::atomic<int> currentTool{kHandTool};
  std::atomic<int> temporary{0};
  // 0 holds the selection outline still (a gesture or an adjustment dialog).
  std::atomic<int> animatedOutline{1};
  int temporaryTool = kHandTool;
  int keyPreview = 0;
  // The tool that was current when a mode (free transform, file queue) began.
  int toolBeforeMode = kHandTool;

 private:
  Tool* Current() const { return tools_.ToolFor(CurrentTool()); }
  void EnterMode(int mode);
  void LeaveMode();
  bool ClickGuardDrops();

  ToolFrame* frame_ = nullptr;
  std::function<int64_t()> clock_;
  std::function<void()> gestureWake_;
  std::function<void()> fileQueueEnd_;
  ImageDocument* activeDocument_ = nullptr;
  CanvasViewControl* activeView_ = nullptr;
  bool clickGuard_ = false;
  int64_t documentChangedAt_ = 0;
  int paletteTool_ = kHandTool;
  ToolPairMemory pairs_;
  ToolOptions options_;
  SelectionNudge nudge_;
  uint32_t foreground_ = kBlack;
  uint32_t background_ = kWhite;
  int installedCursorTool_ = 0;
  bool sourceCursorShown_ = false;
  int brushCursorSize_ = 0;
  ToolRegistry tools_;
};

}  // namespace lumaro
