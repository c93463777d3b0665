#pragma once
// The render pause of a document as the history asks for it: Pause stops the
// renderer (abort, then the pass lock) and Resume lets it go on with a fresh
// snapshot of the layers and a full redraw.
#include "document/ImageDocument.h"
#include "history/HistoryHost.h"

namespace lumaro {

class DocumentRenderPause : public RenderPause {
 public:
  explicit DocumentRenderPause(ImageDocument& document) : document_(document) {}
  void Pause() override { document_.PauseRendering(); }
  void Resume() override { document_.ResumeRendering(); }

 private:
  ImageDocument& document_;
};

}  // namespace lumaro
