#pragma once
// The one compositing rule of the editor, one canvas row at a time. The shown,
// non-empty layers are visited from the top down with the remaining
// transparency T starting at 100: each gives w = floor(opacity * A * T / 10000),
// T -= w and adds floor(channel * w / 100) to each accumulator; a pixel whose T
// reaches 0 takes nothing more, and a row whose pixels are all covered reads no
// further layers. On white, T * 255 / 100 is added at the end; the merge form
// has no background and scales the colour back by the alpha 100 - T.
//
// The vector kernels (layers/CompositeKernels.h) run when the processor has
// them and the scalar kernels are not forced (pixel/KernelChoice.h) at the
// time the composer is made; both give the same bytes.
#include <cstdint>
#include <memory>
#include <vector>

#include "layers/CompositeKernels.h"
#include "layers/Layer.h"
#include "layers/LayerRowSource.h"
#include "store/FileDynamicStore.h"
#include "store/StoreView.h"

namespace lumaro {

class StackComposer {
 public:
  // layers: bottom first, as in the layer list. The descriptors of the
  // participating layers are prepared here once.
  StackComposer(FileDynamicStore& store, const std::vector<LayerPtr>& layers);
  // A composer of the same layers with a row state of its own (for another
  // thread): the descriptors are copied, nothing is read from the layers.
  std::unique_ptr<StackComposer> SameLayers() const;

  // Output column j shows canvas column firstColumn + j.
  void SetColumns(int firstColumn, int count);
  // Output column j shows canvas column columns[j]; the columns never decrease.
  void SetColumnMap(std::vector<int> columns);
  int Columns() const { return count_; }

  // Composes canvas row canvasY into the row state.
  void ComposeRow(int canvasY);
  // The composed row on white: B, G, R per pixel, bytesPerPixel apart (3 or 4;
  // with 4 the fourth byte is left as it is).
  void WriteOnWhite(uint8_t* out, int bytesPerPixel) const;
  // Output columns [first, first + count) of the composed row on white as
  // 32-bit pixels B, G, R and a fourth byte that is left as it is (fourth < 0)
  // or becomes fourth.
  void WriteOnWhite(uint8_t* out, int first, int count, int fourth) const;
  // Asks the processor to fetch what ComposeRow(canvasY) will read, so that
  // it arrives while the row before is composed.
  void PrefetchRow(int canvasY);
  // ComposeRow and WriteOnWhite in one step (an opaque top layer is copied
  // straight out).
  void ComposeRowOnWhite(int canvasY, uint8_t* out, int bytesPerPixel);
  // The composed row as it stands: B, G, R accumulated and the transparency
  // left, 32 bits per pixel.
  void WriteState(uint8_t* out) const;
  // Output columns [first, first + count) of it.
  void WriteState(uint8_t* out, int first, int count) const;
  // The composed row without background as 32-bit pixels B, G, R, alpha.
  void WriteMerged(uint8_t* out) const;

  // How many layer rows the last ComposeRow mapped.
  int RowsRead() const { return rowsRead_; }

 private:
  // A participating layer. Its rows are reached through one view of all of
  // them that the composer keeps for as long as it lives (made when first
  // needed): reading a row is then an address, and the many short row
  // segments of the tiles of a view map nothing. When that view cannot be
  // made, the row last asked for is mapped on its own.
  struct Source {
    LayerRowSource layer;
    const uint8_t* weights = nullptr;  // w at [A << 7 | T] for this layer's opacity (shared)
    int first = 0;  // the output columns [first, last) that lie in the layer
    int last = 0;
    bool mapped = false;  // whether the view of all rows was tried
    StoreView allRows;
    int rowCanvasY = 0;
    StoreView row;
  };

  void Reset();
  void WritePixels(uint8_t* out, int first, int count, int fourth) const;
  bool AnyOpen() const;
  void Span(const Source& source, int& first, int& last) const;
  // The layer row of a source that canvas row canvasY reads and the
  // output columns [first, last) that fall inside it; null when the row or
  // the columns miss the layer (or the row cannot be reached).
  const uint8_t* RowSegment(Source& source, int canvasY, int& first, int& last);
  bool ComposeCovered(int canvasY);
  bool BlendContiguous(const Source& source, const uint8_t* start, uint32_t* state, int n, bool fresh);
  template <typename Fetch>
  bool Blend(const Source& source, Fetch fetch, uint32_t* state, int n, bool fresh);

  FileDynamicStore& store_;
  const CompositeKernels* kernels_ = nullptr;  // the vector kernels, or none
  std::vector<Source> sources_;  // top first
  bool identity_ = true;
  int firstColumn_ = 0;
  int count_ = 0;
  std::vector<int> columns_;
  // Per output pixel: B | G << 8 | R << 16 | T << 24 (the accumulators and
  // the remaining transparency).
  std::vector<uint32_t> state_;
  // A layer row's sampled columns side by side (zoom below 1).
  std::vector<uint32_t> gathered_;
  int rowsRead_ = 0;
};

}  // namespace lumaro
