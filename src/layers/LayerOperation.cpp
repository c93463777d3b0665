/*
 * Runs a row operation over one stored layer and writes the outcome to another of the same size.
 * The layers and the mask are first resolved to row positions and checked, then mapped from the
 * store. Pixels outside the mask are copied over unchanged, and the remaining rectangle goes to
 * RunRowOperation as planes that start at its top row.
 */
#include "layers/LayerOperation.h"

#include <algorithm>
#include <cstring>

#include "layers/Layer.h"
#include "layers/LayerRowSource.h"
#include "platform/SystemCalls.h"

namespace lumaro {

int ApplyToLayer(const RowOperation& operation, FileDynamicStore& store, const Layer& source, Layer& target,
                 const Layer* mask, int workers, const WorkStop* stop) {
  const std::optional<LayerRowSource> from = LayerRowSource::Of(store, source);
  const std::optional<LayerRowSource> to = LayerRowSource::Of(store, target);
  // Two layers on the same block are refused, since the source is read while the target is being
  // written.
  if (!from || !to || from->bitCount != 32 || to->bitCount != 32 || from->width != to->width ||
      from->height != to->height || source.Block() == target.Block())
    return 0;
  std::optional<LayerRowSource> selection;
  if (mask) {
    selection = LayerRowSource::Of(store, *mask);
    if (!selection || selection->bitCount != 8) return 0;
  }
  // The source's stride and height measure both buffers, which is why size and bit count had to
  // match above.
  const uint64_t stride = from->stride;
  const uint64_t bytes = stride * uint64_t(from->height);
  StoreView in(store, from->rowsOffset, bytes);
  StoreView out(store, to->rowsOffset, bytes);
  if (!in || !out) return 0;
  // Every byte of the target is written.
  PrepareForWriting(out.data(), size_t(bytes));
  // Declared outside the block below because maskPlane points into this mapping until the
  // operation has finished.
  StoreView values;
  if (selection) {
    values = StoreView(store, selection->rowsOffset, selection->stride * uint64_t(selection->height));
    if (!values) return 0;
  }

  // The rectangle that changes, in canvas columns [left, right) and rows
  // [top, bottom): the layer, or its part inside the mask.
  int64_t left = from->Left(), right = from->Right();
  int64_t top = from->y, bottom = int64_t(from->y) + from->height;
  if (selection) {
    left = std::max(left, selection->Left());
    // Keeps right from falling below left. A layer over columns 0 to 10 with a mask over 20 to 30
    // gives left 20 and right 20, an empty range.
    right = std::max(left, std::min(right, selection->Right()));
    top = std::max(top, int64_t(selection->y));
    bottom = std::max(top, std::min(bottom, int64_t(selection->y) + selection->height));
  }
  // Stored rows count from the bottom, so the rows of the rectangle run
  // downwards through the buffers.
  const auto rowOf = [&](int64_t canvasY) { return uint64_t(from->StoredRow(canvasY)); };

  if (selection) {
    // The pixels outside the mask keep their values.
    for (int64_t canvasY = from->y; canvasY < int64_t(from->y) + from->height; ++canvasY) {
      const uint8_t* before = in.data() + stride * rowOf(canvasY);
      uint8_t* after = out.data() + stride * rowOf(canvasY);
      if (canvasY < top || canvasY >= bottom || left >= right) {
        std::memcpy(after, before, size_t(from->width) * 4);
        continue;
      }
      // Copies the strips on both sides of the mask. For a layer over columns 0 to 100 and a mask
      // over 30 to 60, that is 120 bytes at the start and 160 bytes from byte 240 on.
      std::memcpy(after, before, size_t(left - from->Left()) * 4);
      std::memcpy(after + 4 * (right - from->Left()), before + 4 * (right - from->Left()),
                  size_t(from->Right() - right) * 4);
    }
  }
  // An empty rectangle is a success: it arises only with a mask, and the loop above has then
  // copied the whole layer.
  if (left >= right || top >= bottom) return 1;

  const int64_t column = 4 * (left - from->Left());
  const RowRect rect{int(right - left), int(bottom - top)};
  // The stride is negative because the next canvas row down lies one stride earlier in the buffer.
  const RowPlane<const uint8_t> sourcePlane{in.data() + stride * rowOf(top) + column, -int64_t(stride)};
  const RowPlane<uint8_t> outputPlane{out.data() + stride * rowOf(top) + column, -int64_t(stride)};
  RowPlane<const uint8_t> maskPlane;
  if (selection) {
    const uint64_t maskRow = uint64_t(selection->StoredRow(top));
    // The mask has its own place, stride and one byte per pixel, so its start is worked out from
    // its own left edge.
    maskPlane = {values.data() + selection->stride * maskRow + (left - selection->Left()),
                 -int64_t(selection->stride)};
  }
  RunRowOperation(operation, rect, sourcePlane, maskPlane, outputPlane, workers, stop);
  return StopWanted(stop) ? 0 : 1;
}

}  // namespace lumaro
