#pragma once
// What a tool sees of the application while it works: the active document
// and view, the number of the current tool (one object may serve several),
// the colours, the selection outline's animation, the cursor and the status
// texts of its options panel. The tool host implements it.
#include <QStringList>
#include <cstdint>

namespace lumaro {

class CanvasViewControl;
class ImageDocument;

class ToolContext {
 public:
  // Null when no document is open.
  virtual ImageDocument* ActiveDocument() const = 0;
  virtual CanvasViewControl* ActiveView() const = 0;
  virtual int CurrentTool() const = 0;

  // Colours as 0x00BBGGRR.
  virtual uint32_t Foreground() const = 0;
  virtual uint32_t Background() const = 0;
  virtual void SetColors(uint32_t foreground, uint32_t background) = 0;

  // False holds the selection outline still (while a gesture moves or paints
  // under it); true lets it animate again.
  virtual void SetOutlineAnimated(bool animated) = 0;
  // Installs the current tool's cursor again (the source cursor of the clone
  // stamp and healing brush while Alt is held).
  virtual void InstallCursor(bool altHeld = false) = 0;
  // The six readouts of the measure panel: X, Y, W, H, A, D.
  virtual void ShowMeasureReadouts(const QStringList& texts) = 0;

 protected:
  ~ToolContext() = default;
};

}  // namespace lumaro
