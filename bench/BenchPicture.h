#pragma once
// The made-up 5000 x 4000 picture of the benchmarks, or a real photo when
// LUMARO_BENCH_PHOTO names one: bands of colour with a noise of small steps,
// so that tables, wands and outlines meet many different values.
#include <cstdint>
#include <cstdlib>

#include "document/ImageDocument.h"
#include "selection/SelectionMask.h"
#include "workspace/Workspace.h"

namespace lumaro::bench {

constexpr int kPictureWidth = 5000;
constexpr int kPictureHeight = 4000;

// Opens the photo or makes the picture as document's image; aborts when
// neither can be had.
inline void MakeBenchPicture(Workspace& workspace, ImageDocument& document) {
  const char* photo = std::getenv("LUMARO_BENCH_PHOTO");
  if (photo && document.OpenImage(QString::fromLocal8Bit(photo), workspace.NextDocumentNumber()) == 1) return;
  if (document.CreateImage(workspace.NextDocumentNumber(), {kPictureWidth, kPictureHeight, 2834}) != 1) std::abort();
  const LayerRows rows(*document.Layers().GetCurrentLayer());
  uint32_t seed = 12345;
  for (int y = 0; y < kPictureHeight; ++y) {
    uint8_t* row = rows.Row(y);
    for (int x = 0; x < kPictureWidth; ++x) {
      seed = seed * 1103515245u + 12345u;
      row[4 * x] = uint8_t((x / 37 + y / 53) * 23 + (seed >> 28));
      row[4 * x + 1] = uint8_t((x * y / 4096) + (seed >> 29));
      row[4 * x + 2] = uint8_t(y / 16);
      row[4 * x + 3] = 100;
    }
  }
}

}  // namespace lumaro::bench
