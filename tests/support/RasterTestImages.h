#pragma once
// Pictures and files made by the tests themselves.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <cstdint>
#include <cstring>
#include <vector>

#include "document/raster/BmpFormat.h"
#include "document/raster/CodecKit.h"
#include "document/raster/RasterImage.h"

namespace lumaro::testing {

// A 24-bit picture (rows padded to 4 bytes) with its rows in either order;
// Pixel(x, y) counts y from the top.
struct TestPicture {
  int width = 0;
  int height = 0;
  int64_t stride = 0;
  bool bottomUp = true;
  std::vector<uint8_t> bytes;

  TestPicture(int w, int h, bool bottomUpRows) : width(w), height(h), stride(RowStride(w, 24)), bottomUp(bottomUpRows) {
    bytes.assign(static_cast<size_t>(stride * h), 0);
  }
  uint8_t* Pixel(int x, int y) {
    const int row = bottomUp ? height - 1 - y : y;
    return bytes.data() + row * stride + 3 * x;
  }
  void Set(int x, int y, uint8_t b, uint8_t g, uint8_t r) {
    uint8_t* p = Pixel(x, y);
    p[0] = b;
    p[1] = g;
    p[2] = r;
  }
};

// A smooth picture with detail: a good case for every codec.
inline TestPicture Gradient(int w, int h, bool bottomUp) {
  TestPicture picture(w, h, bottomUp);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      picture.Set(x, y, static_cast<uint8_t>(x * 255 / (w - 1)), static_cast<uint8_t>(y * 255 / (h - 1)),
                  static_cast<uint8_t>((x + y) * 255 / (w + h - 2)));
  return picture;
}

// A picture of exactly `colours` distinct colours (colours <= 256).
inline TestPicture FewColours(int w, int h, int colours, bool bottomUp) {
  TestPicture picture(w, h, bottomUp);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int c = (x + y * w) % colours;
      picture.Set(x, y, static_cast<uint8_t>(c * 37), static_cast<uint8_t>(c * 11 + 3), static_cast<uint8_t>(255 - c));
    }
  return picture;
}

// Busy colours that change from pixel to pixel, so that any row made from
// the wrong neighbours differs.
inline TestPicture Busy(int w, int h) {
  TestPicture picture(w, h, false);
  uint32_t state = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      state = state * 1103515245u + 12345u;
      const uint8_t noise = static_cast<uint8_t>(state >> 24);
      picture.Set(x, y, static_cast<uint8_t>(x * 7 + noise / 4), static_cast<uint8_t>(y * 5 + (noise & 63)),
                  static_cast<uint8_t>((x ^ y) + noise / 8));
    }
  return picture;
}

inline std::vector<uint8_t> EncodeBusy(int w, int h, bool fullChroma) {
  const TestPicture picture = Busy(w, h);
  ImageRows rows;
  rows.data = picture.bytes.data();
  rows.width = w;
  rows.height = h;
  rows.stride = picture.stride;
  rows.topDown = true;
  EncodeOptions options;
  options.jpegQuality = 90;
  options.jpegFullChroma = fullChroma;
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(EncodeImage(rows, FileFormat::Jpeg, options, bytes));
  return bytes;
}

// Pixel (x, y from the top) of a decoded bottom-up image.
inline const uint8_t* ImagePixel(const RasterImage& image, int x, int y) {
  return image.Row(image.height - 1 - y) + 3 * x;
}

inline bool WriteBytes(const QString& path, const std::vector<uint8_t>& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  return file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
         static_cast<qint64>(bytes.size());
}

inline std::vector<uint8_t> ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray all = file.readAll();
  return std::vector<uint8_t>(all.begin(), all.end());
}

// The two BMP headers with the given fields; the caller appends palette and rows.
inline std::vector<uint8_t> BmpHeader(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                                      uint32_t offBits, uint32_t colorsUsed = 0) {
  std::vector<uint8_t> bytes(kBmpHeadersSize, 0);
  WriteLe16(bytes.data(), kBmpMagic);
  WriteLe32(bytes.data() + 10, offBits);
  uint8_t* info = bytes.data() + kBmpFileHeaderSize;
  WriteLe32(info, 40);
  WriteLe32(info + 4, static_cast<uint32_t>(width));
  WriteLe32(info + 8, static_cast<uint32_t>(height));
  WriteLe16(info + 12, 1);
  WriteLe16(info + 14, bits);
  WriteLe32(info + 16, compression);
  WriteLe32(info + 32, colorsUsed);
  return bytes;
}

}  // namespace lumaro::testing
