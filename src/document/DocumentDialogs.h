#pragma once
// The dialogs a document needs while it is created and saved. The editor
// shows windows; the command-line tool answers from its options; tests script
// the answers.
#include <QString>
#include <optional>

#include "document/FileFormats.h"
#include "document/NewImageRules.h"

namespace lumaro {

struct TiffChoice {
  int compression = 1;  // 1 none, 5 LZW, 8 ZIP, 7 JPEG
  int qualityIndex = 9;
};

class DocumentDialogs {
 public:
  virtual ~DocumentDialogs() = default;
  // Dialog 241; nothing when cancelled.
  virtual std::optional<NewImageSize> AskNewImage() = 0;
  // Dialog 154: the JPEG quality index 1-12; nothing when cancelled.
  virtual std::optional<int> AskJpegOptions() = 0;
  // Dialog 155; nothing when cancelled.
  virtual std::optional<TiffChoice> AskTiffOptions() = 0;
  // The save-as dialog: the chosen name with the filter's extension applied;
  // empty when cancelled.
  virtual QString AskSaveAsPath(const QString& proposedName, const QString& directory) = 0;
};

// What a save's options dialog answered.
struct SaveChoice {
  int qualityIndex = 0;  // JPEG quality index, or the TIFF dialog's index
  int compression = 1;   // TIFF compression
};

// Asks the options dialog of a kind (none answers at once); nothing when cancelled.
inline std::optional<SaveChoice> AskSaveOptions(DocumentDialogs& dialogs, SaveOptionsKind kind) {
  switch (kind) {
    case SaveOptionsKind::Jpeg: {
      const std::optional<int> index = dialogs.AskJpegOptions();
      if (!index) return std::nullopt;
      return SaveChoice{.qualityIndex = *index};
    }
    case SaveOptionsKind::Tiff: {
      const std::optional<TiffChoice> tiff = dialogs.AskTiffOptions();
      if (!tiff) return std::nullopt;
      return SaveChoice{.qualityIndex = tiff->qualityIndex, .compression = tiff->compression};
    }
    case SaveOptionsKind::None: break;
  }
  return SaveChoice{};
}

}  // namespace lumaro
