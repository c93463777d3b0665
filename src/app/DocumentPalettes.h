#pragma once
// The palettes that show the active document: the layers palette and the
// history palette. Made with the main frame, floating at their home places,
// refreshed whenever a document changes (the Workspace passes the refresh
// on) and whenever another document window becomes active.
#include "workspace/PaletteRefresh.h"

namespace lumaro {

class CMainFrame;
class HistoryPalette;
class LayersPalette;

class DocumentPalettes : public PaletteRefresh {
 public:
  explicit DocumentPalettes(CMainFrame& frame);
  ~DocumentPalettes() override;
  DocumentPalettes(const DocumentPalettes&) = delete;
  DocumentPalettes& operator=(const DocumentPalettes&) = delete;

  LayersPalette& Layers() const { return *layers_; }
  HistoryPalette& History() const { return *history_; }

  // Both palettes read the active document again (on the user-interface
  // thread; a call from another thread is passed there).
  void RefreshPalettes() override;

 private:
  CMainFrame& frame_;
  LayersPalette* layers_ = nullptr;
  HistoryPalette* history_ = nullptr;
};

}  // namespace lumaro
