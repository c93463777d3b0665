#pragma once
// One layer of a document (or the selection mask record): its attributes and
// the BlockId of its pixel buffer in the scratch store. The buffer belongs to
// the layer and is freed when the layer goes; layers are shared between the
// layer list and the history through LayerPtr.
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "pixel/CanvasRect.h"
#include "layers/LayerType.h"
#include "store/FileDynamicStore.h"
#include "store/StoreView.h"

namespace lumaro {

class Layer;
using LayerPtr = std::shared_ptr<Layer>;

constexpr int kMaxLinks = 128;

class Layer {
 public:
  Layer() = default;
  ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  // Gives the record its type, size, bit count and buffer (see the class
  // comment of LayerBuffer.h). Empty only stores the id. Text and curve layers
  // get a cleared 1-bit mask; pixel buffers are not initialised. 1 on success;
  // 0 (nothing changed but the id) for a negative size or when the store
  // refuses the block.
  int AllocateLayer(FileDynamicStore& store, int width, int height, LayerType type, int id, int bitCount);
  // Frees the buffer and returns the record to its reset values (id stays).
  void ReleaseBuffer();

  void SetPosition(int newX, int newY);
  void SetBounds(int left, int top, int right, int bottom);
  CanvasRect GetBounds() const { return bounds; }
  void SetOpacity(int percent) { opacity = Clamp100(percent); }
  int GetOpacity() const { return Clamp100(opacity); }
  void SetVisible(int flag) { visible = flag; }
  void ToggleVisible() { visible = visible == 1 ? 0 : 1; }
  void SetSelected(int flag) { selected = flag; }

  // Pixel layers: opacity := opacity, every pixel := (alpha << 24) | RGB of
  // the 0x00BBGGRR colour. Other types: nothing.
  void FillColor(uint32_t color, int alpha, int newOpacity, bool flush);
  // Zeroes every pixel byte; the header and colour table stay.
  void ClearBuffer();
  // 1 when the layer is shown, not empty, and covers the canvas point.
  int CoversPoint(int canvasX, int canvasY) const;

  // Buffer geometry and row access.
  BlockId Block() const { return block_; }
  FileDynamicStore* Store() const { return store_; }
  uint64_t Stride() const;
  uint64_t PixelOffset() const;
  // The bytes of buffer row r counted from the bottom; empty when out of range.
  StoreView MapRow(int rowFromBottom) const;
  // The buffer row that holds canvas row cy; empty when the layer does not reach it.
  StoreView MapCanvasRow(int canvasY) const;
  // The header and colour table.
  StoreView MapHeader() const;

  // Fields, in the order of the record.
  int id = 0;
  int serial = 0;
  LayerType type = LayerType::Empty;
  int width = 0;
  int height = 0;
  int selected = 0;
  int visible = 1;
  int opacity = 100;
  int x = 0;
  int y = 0;
  CanvasRect bounds;
  int bitCount = 0;
  uint32_t color = 0;  // 0x00BBGGRR
  QString text;
  int textX = 0;
  int textY = 0;
  int fontHeight = 0;
  std::array<char, 32> faceName{};
  CanvasRect textBounds;
  int horizontal = 1;
  std::vector<CurveAnchor> anchors;
  int closed = 0;
  CanvasRect handleBounds;
  int filled = 0;
  std::array<uint16_t, kMaxLinks> links{};
  int linkCount = 0;
  int mergeIndex = 0;

  // True when the link list holds id (ids are compared as stored, 16 bits wide).
  bool LinksContain(int otherId) const;

 private:
  static int Clamp100(int value) { return value < 0 ? 0 : value > 100 ? 100 : value; }

  FileDynamicStore* store_ = nullptr;
  BlockId block_ = 0;
};

}  // namespace lumaro
