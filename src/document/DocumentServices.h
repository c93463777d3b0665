#pragma once
// What a document asks of the application around it: the scratch store, the
// status bar, the shared WorkBuffer, the renderer of the active view, the
// tool host's notes of documents that open and close, and the refresh of the
// palettes after a change. The Workspace implements it; programs without
// windows get its defaults from there too.
#include "platform/FrameServices.h"
#include "store/FileDynamicStore.h"

namespace lumaro {

class CanvasRenderer;
class ImageDocument;

class DocumentServices {
 public:
  virtual ~DocumentServices() = default;

  virtual FileDynamicStore& Store() = 0;
  virtual FrameServices& Frame() = 0;
  // Makes the shared WorkBuffer at least width x height pixels (or notes the
  // size, where it is made on demand).
  virtual BlockId ReserveWorkBuffer(int width, int height) = 0;
  // Makes the shared WorkBuffer at least width x height pixels now (the
  // brush tools' StrokeLayer); 0 when it cannot be had.
  virtual BlockId EnsureWorkBuffer(int width, int height) { return ReserveWorkBuffer(width, height); }
  // The renderer of the active view; null before the tile cache is built.
  virtual CanvasRenderer* Renderer() = 0;

  // A document starts to be made or read.
  virtual void DocumentStarting() = 0;
  // A document is ready (null: opening failed).
  virtual void DocumentReady(ImageDocument* document) = 0;
  // A document is being closed; no gesture may go on in it.
  virtual void DocumentClosing(ImageDocument* document) = 0;
  // A change of the selection outline was asked for: window frame drags end.
  virtual void OutlineRequested() = 0;
  // The layer stack, the current layer or the history of document changed:
  // the palettes showing the active document repaint.
  virtual void RefreshPalettes(ImageDocument& document) { (void)document; }
};

}  // namespace lumaro
