#pragma once
// The kinds of layer, with the names the layers palette shows.
#include <QString>
#include <cstdint>

namespace lumaro {

enum class LayerType : int32_t { Empty = 0, Pixel = 1, Text = 2, Curve = 3 };

inline QString LayerTypeName(LayerType type) {
  switch (type) {
    case LayerType::Empty:
      return QStringLiteral("空图层");
    case LayerType::Pixel:
      return QStringLiteral("像素图层");
    case LayerType::Text:
      return QStringLiteral("文字图层");
    case LayerType::Curve:
      return QStringLiteral("曲线图层");
  }
  return QString();
}

// One point of a curve layer with its two control handles, in canvas pixels.
struct CurveAnchor {
  int inX = 0;
  int inY = 0;
  int anchorX = 0;
  int anchorY = 0;
  int outX = 0;
  int outY = 0;
  int kind = 1;
  bool operator==(const CurveAnchor&) const = default;
};

}  // namespace lumaro
