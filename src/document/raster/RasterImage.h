#pragma once
// Pixel images as the codec layer hands them around: 24-bit (blue, green, red)
// or 8-bit with a 256-entry palette, rows bottom-up (the first row in memory is
// the bottom row of the picture), each row padded to a multiple of 4 bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <utility>
#include <vector>

namespace lumaro {

// Pixel buffers come from calloc: the system hands out large blocks as fresh
// zero pages, so sizing a buffer does not write every byte once more. Bytes
// are still zero until written.
template <typename T>
struct ZeroedAllocator {
  using value_type = T;
  ZeroedAllocator() = default;
  template <typename U>
  ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    void* p = std::calloc(n, sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) noexcept { std::free(p); }
  // Value-initialising a new element leaves calloc's zero in place.
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <typename U>
  bool operator==(const ZeroedAllocator<U>&) const noexcept {
    return true;
  }
};

using PixelBytes = std::vector<uint8_t, ZeroedAllocator<uint8_t>>;

// The largest image any reader accepts, checked from the header before any
// pixel memory is allocated.
constexpr int64_t kMaxImagePixels = 100000000;

// Bytes of one row of width pixels at the given depth, padded to 4 bytes.
constexpr int64_t RowStride(int64_t width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

enum class DecodeResult {
  Ok,
  Failed,    // not a file of that format, damaged, or out of memory
  TooLarge,  // the header names more pixels than the cap
};

struct RasterImage {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 24;
  int64_t stride = 0;
  PixelBytes pixels;
  // 8-bit images: blue, green, red, 0 per entry; colourCount entries are used.
  std::array<uint8_t, 1024> palette{};
  int colourCount = 0;
  // Set by readers that fill missing rows of a cut-off file with white.
  bool incomplete = false;

  bool Empty() const { return pixels.empty(); }
  uint8_t* Row(int bottomUpIndex) { return pixels.data() + bottomUpIndex * stride; }
  const uint8_t* Row(int bottomUpIndex) const { return pixels.data() + bottomUpIndex * stride; }

  // Sizes the image (zero-filled). False when a side is not positive, the
  // pixel count exceeds the cap or memory is short; the image is then empty.
  bool Allocate(int w, int h, int bits, int64_t pixelCap = kMaxImagePixels);
  void Clear();
};

// Borrowed pixel rows for the writers: either row order, 24 or 8 bits.
struct ImageRows {
  const uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  int bitsPerPixel = 24;
  int64_t stride = 0;
  bool topDown = false;
  const uint8_t* palette = nullptr;  // 8-bit only: 256 entries blue, green, red, 0
  // Rows made on request instead of a whole buffer (data stays null): the
  // pointer returned for row y, counted from the top, stays valid until the
  // next call. Writers ask for the rows top to bottom (the BMP writer bottom
  // to top).
  std::function<const uint8_t*(int)> source;

  bool HasRows() const { return data != nullptr || static_cast<bool>(source); }

  // Row y counted from the top of the picture.
  const uint8_t* RowFromTop(int y) const {
    if (source) return source(y);
    const int64_t index = topDown ? y : (height - 1 - y);
    return data + index * stride;
  }
  static ImageRows Of(const RasterImage& image) {
    ImageRows rows;
    rows.data = image.pixels.data();
    rows.width = image.width;
    rows.height = image.height;
    rows.bitsPerPixel = image.bitsPerPixel;
    rows.stride = image.stride;
    rows.topDown = false;
    rows.palette = image.palette.data();
    return rows;
  }
};

}  // namespace lumaro
