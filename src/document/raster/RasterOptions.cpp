/*
 * Holds the choices behind the JPEG and TIFF save options: a quality index kept from 5 to 12 for
 * JPEG, and for TIFF a compression that changes only to a known code, with ZIP and JPEG needing a
 * Yes first.
 */
#include "document/raster/RasterOptions.h"

#include <algorithm>

#include "document/raster/CodecKit.h"
#include "platform/MessagePrompt.h"

namespace lumaro {

// A remembered 3 becomes 5 and a 15 becomes 12.
JpegOptions::JpegOptions(int rememberedIndex) : quality_(std::clamp(rememberedIndex, 5, 12)) {}

int JpegOptions::Accept(int& rememberedIndex) const {
  rememberedIndex = quality_.Index();
  return rememberedIndex;
}

TiffOptions::TiffOptions() : quality_(kStartIndex) { quality_.SetEnabled(false); }

int TiffOptions::ChooseCompression(int compression) {
  if (compression != kTiffNone && compression != kTiffLzw && compression != kTiffZip && compression != kTiffJpeg)
    return compression_;
  if (compression == kTiffZip || compression == kTiffJpeg) {
    const QString question = compression == kTiffZip ? ZipQuestion() : JpegQuestion();
    if (ShowMessage(question, PromptIcon::Question, PromptButtons::YesNo) != kAnswerYes) return compression_;
  }
  compression_ = compression;
  // Set on each accepted choice, so moving from JPEG to LZW disables the quality controls again.
  quality_.SetEnabled(compression_ == kTiffJpeg);
  return compression_;
}

int TiffOptions::CheckedButton() const {
  switch (compression_) {
    case kTiffLzw: return kLzwId;
    case kTiffZip: return kZipId;
    case kTiffJpeg: return kJpegId;
    default: return kNoneId;
  }
}

}  // namespace lumaro
