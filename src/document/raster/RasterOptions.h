#pragma once
// The rules of the JPEG options dialog (154, "Jpeg 选项") and the TIFF options
// dialog (155, "Tiff 选项"); the dialogs only bind their widgets to these.
#include <QString>

#include "document/raster/QualityControls.h"

namespace lumaro {

class JpegOptions {
 public:
  static constexpr int kDialogId = 154;
  static constexpr int kEditId = 1049;
  static constexpr int kComboId = 1048;
  static constexpr int kSliderId = 1050;
  static QString Caption() { return QStringLiteral("Jpeg 选项"); }

  // The remembered index (8 at start-up) limited to 5-12; the combo shows "高".
  explicit JpegOptions(int rememberedIndex);

  QualityControls& Quality() { return quality_; }
  const QualityControls& Quality() const { return quality_; }

  // OK: stores the index as the remembered one and returns it.
  int Accept(int& rememberedIndex) const;

 private:
  QualityControls quality_;
};

class TiffOptions {
 public:
  static constexpr int kDialogId = 155;
  static constexpr int kNoneId = 1051;
  static constexpr int kLzwId = 1052;
  static constexpr int kZipId = 1053;
  static constexpr int kJpegId = 1054;
  static constexpr int kStartIndex = 9;
  static QString Caption() { return QStringLiteral("Tiff 选项"); }
  static QString ZipQuestion() { return QStringLiteral("早期的TIFF读取器不支持ZIP压缩。要使用ZIP压缩吗？"); }
  static QString JpegQuestion() { return QStringLiteral("早期的TIFF读取器不支持JPEG压缩。要使用JPEG压缩吗？"); }

  // "无压缩", quality 9 with the combo on "高", quality controls disabled.
  TiffOptions();

  // A radio button choice (compression 1, 5, 8 or 7). ZIP and JPEG ask first;
  // No keeps the current compression (the radio buttons go back to it).
  // Returns the compression in force afterwards.
  int ChooseCompression(int compression);

  int Compression() const { return compression_; }
  // The radio button that shows the compression.
  int CheckedButton() const;
  QualityControls& Quality() { return quality_; }
  const QualityControls& Quality() const { return quality_; }

  struct Choice {
    int compression;
    int qualityIndex;
  };
  Choice Accept() const { return {compression_, quality_.Index()}; }

 private:
  int compression_ = 1;
  QualityControls quality_;
};

}  // namespace lumaro
