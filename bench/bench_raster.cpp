// The raster codec layer on a 2,000,000-pixel picture held in memory: each
// writer and reader beside a plain memcpy of the same 24-bit rows.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "document/raster/CodecKit.h"
#include "document/raster/OctreePalette.h"
#include "document/raster/OwnBmp.h"

namespace {

using namespace lumaro;

// 1600 x 1250 gives the 2,000,000 pixels; at three bytes a pixel a row holds 4800 bytes.
constexpr int kWidth = 1600;
constexpr int kHeight = 1250;

// A photograph-like picture: smooth gradients with a little noise.
const RasterImage& Picture() {
  // Built on the first call and kept, so that every benchmark works on the same pixels and pays
  // nothing for making them again.
  static const RasterImage picture = [] {
    RasterImage image;
    if (!image.Allocate(kWidth, kHeight, 24)) std::abort();
    uint32_t seed = 1;
    for (int y = 0; y < kHeight; ++y) {
      uint8_t* row = image.Row(y);
      for (int x = 0; x < kWidth; ++x) {
        // The fixed seed and the unsigned wrap-around make the noise the same in every run, so
        // figures can be compared. The top four bits give a value from 0 to 15; the low bits of
        // such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        const int noise = static_cast<int>(seed >> 28);
        // The sum wraps and is not clamped: at x = 1599 the gradient is 254, and with noise 15 the
        // byte becomes 269 & 255 = 13.
        row[3 * x] = static_cast<uint8_t>((x * 255 / kWidth + noise) & 255);
        row[3 * x + 1] = static_cast<uint8_t>((y * 255 / kHeight + noise) & 255);
        // No noise here, so this channel stays smooth; the largest sum, 2848, gives 2848 * 255 /
        // 2850 = 254.
        row[3 * x + 2] = static_cast<uint8_t>(((x + y) * 255 / (kWidth + kHeight)) & 255);
      }
    }
    return image;
  }();
  return picture;
}

void BM_Memcpy(benchmark::State& state) {
  const RasterImage& picture = Picture();
  std::vector<uint8_t> copy(picture.pixels.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), picture.pixels.data(), copy.size());
    // Makes the result count as used, so that the compiler cannot drop the copy.
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(copy.size()));
}
BENCHMARK(BM_Memcpy);

// A code other than 0, 1 or 2 leaves the defaults. The PNG runs pass 0, so their options carry the
// JPEG quality too.
EncodeOptions Options(int code) {
  EncodeOptions options;
  if (code == 0) options.jpegQuality = 92;
  if (code == 1) {
    options.jpegQuality = 100;
    options.jpegFullChroma = true;
    options.jpegFloatDct = true;
  }
  if (code == 2) options.tiffCompression = kTiffLzw;
  return options;
}

// Format, option set: JPEG at 92, JPEG at the highest quality, TIFF LZW, PNG.
void Encode(benchmark::State& state) {
  // The two ranges are the numbers given to Args at registration, format first and option set
  // second.
  const FileFormat format = static_cast<FileFormat>(state.range(0));
  const EncodeOptions options = Options(static_cast<int>(state.range(1)));
  // Kept outside the loop, so that later passes can reuse its capacity.
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    if (!EncodeImage(ImageRows::Of(Picture()), format, options, bytes)) std::abort();
    benchmark::DoNotOptimize(bytes.data());
  }
  // Counts the uncompressed picture and not the encoded bytes, so that rates compare across
  // formats and with the memcpy.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Picture().pixels.size()));
}

void Decode(benchmark::State& state) {
  const FileFormat format = static_cast<FileFormat>(state.range(0));
  std::vector<uint8_t> bytes;
  // Encoded once before the loop, so only the reading is timed.
  if (!EncodeImage(ImageRows::Of(Picture()), format, Options(static_cast<int>(state.range(1))), bytes)) std::abort();
  RasterImage image;
  for (auto _ : state) {
    if (DecodeImage(bytes.data(), bytes.size(), format, image) != DecodeResult::Ok) std::abort();
    benchmark::DoNotOptimize(image.pixels.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Picture().pixels.size()));
}

void BM_EncodeJpeg92(benchmark::State& state) { Encode(state); }
BENCHMARK(BM_EncodeJpeg92)->Args({int(FileFormat::Jpeg), 0})->Unit(benchmark::kMillisecond);
void BM_EncodeJpegBest(benchmark::State& state) { Encode(state); }
BENCHMARK(BM_EncodeJpegBest)->Args({int(FileFormat::Jpeg), 1})->Unit(benchmark::kMillisecond);
void BM_EncodePng(benchmark::State& state) { Encode(state); }
BENCHMARK(BM_EncodePng)->Args({int(FileFormat::Png), 0})->Unit(benchmark::kMillisecond);
void BM_EncodeTiffLzw(benchmark::State& state) { Encode(state); }
BENCHMARK(BM_EncodeTiffLzw)->Args({int(FileFormat::Tiff), 2})->Unit(benchmark::kMillisecond);
void BM_DecodeJpeg92(benchmark::State& state) { Decode(state); }
BENCHMARK(BM_DecodeJpeg92)->Args({int(FileFormat::Jpeg), 0})->Unit(benchmark::kMillisecond);
void BM_DecodePng(benchmark::State& state) { Decode(state); }
BENCHMARK(BM_DecodePng)->Args({int(FileFormat::Png), 0})->Unit(benchmark::kMillisecond);
void BM_DecodeTiffLzw(benchmark::State& state) { Decode(state); }
BENCHMARK(BM_DecodeTiffLzw)->Args({int(FileFormat::Tiff), 2})->Unit(benchmark::kMillisecond);

void BM_GifPaletteAndEncode(benchmark::State& state) {
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    // Made anew in each pass, so its allocation and release are timed with the palette and the GIF
    // writer.
    RasterImage indexed;
    if (!MakePaletteImage(ImageRows::Of(Picture()), indexed)) std::abort();
    if (!EncodeImage(ImageRows::Of(indexed), FileFormat::Gif, EncodeOptions{}, bytes)) std::abort();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Picture().pixels.size()));
}
BENCHMARK(BM_GifPaletteAndEncode)->Unit(benchmark::kMillisecond);

void BM_OwnBmpWriteAndRead(benchmark::State& state) {
  std::vector<uint8_t> bytes;
  RasterImage image;
  for (auto _ : state) {
    if (!EncodeOwnBmp(Picture().pixels.data(), kWidth, kHeight, bytes)) std::abort();
    if (ReadOwnBmp(bytes.data(), bytes.size(), image) != DecodeResult::Ok) std::abort();
    benchmark::DoNotOptimize(image.pixels.data());
  }
  // A pass writes and reads the picture but counts its bytes once: the rate is that of the round
  // trip.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Picture().pixels.size()));
}
BENCHMARK(BM_OwnBmpWriteAndRead)->Unit(benchmark::kMillisecond);

}  // namespace

// Outside the unnamed namespace, because it defines the program's main.
BENCHMARK_MAIN();
