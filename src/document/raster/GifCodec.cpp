// GIF through giflib: the first image of a file is read, in order, onto the
// logical screen; writing makes one GIF89a image with a 256-entry global
// palette.
#include <algorithm>
#include <new>

#include <gif_lib.h>

#include "document/raster/CodecParts.h"

namespace lumaro::codec {
namespace {

// No LZW code is shorter than a bit or stands for more than 4096 pixels: one
// coded byte becomes at most 32768 pixels.
constexpr uint64_t kLzwPixelsPerByte = 32768;

int ReadFromStream(GifFileType* gif, GifByteType* out, int length) {
  if (length <= 0) return 0;
  return static_cast<int>(static_cast<SourceStream*>(gif->UserData)->Read(out, static_cast<size_t>(length)));
}

int WriteToVector(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  if (length < 0 || !AppendBytes(*out, data, static_cast<size_t>(length))) return 0;
  return length;
}

struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    if (gif) {
      int error = 0;
      DGifCloseFile(gif, &error);
    }
  }
};

// Reads the first image of the file; false when there is none or it is damaged.
DecodeResult ReadFirstImage(GifFileType* gif, const SourceStream& stream, RasterImage& image, int64_t pixelCap) {
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) return DecodeResult::Failed;
    if (record == TERMINATE_RECORD_TYPE) return DecodeResult::Failed;
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return DecodeResult::Failed;
      while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return DecodeResult::Failed;
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) return DecodeResult::Failed;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return DecodeResult::Failed;
    const GifImageDesc& desc = gif->Image;
    if (desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0) return DecodeResult::Failed;
    // The picture covers the logical screen and the first image, whichever is larger.
    const int64_t canvasWidth = std::max<int64_t>(gif->SWidth, int64_t{desc.Left} + desc.Width);
    const int64_t canvasHeight = std::max<int64_t>(gif->SHeight, int64_t{desc.Top} + desc.Height);
    const uint64_t canvasPixels = static_cast<uint64_t>(canvasWidth) * static_cast<uint64_t>(canvasHeight);
    if (canvasPixels > static_cast<uint64_t>(pixelCap)) return DecodeResult::TooLarge;
    // The picture is as large as the screen or the image, whichever is larger;
    // the coded image follows where the reader stands now.
    if (stream.Remaining() < LeastCodedBytes(canvasPixels, kLzwPixelsPerByte)) return DecodeResult::Failed;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || !map->Colors || map->ColorCount <= 0) return DecodeResult::Failed;
    if (!image.Allocate(static_cast<int>(canvasWidth), static_cast<int>(canvasHeight), 24, pixelCap))
      return DecodeResult::Failed;
    // The screen's background colour shows where the image does not reach.
    GifColorType background{0, 0, 0};
    if (gif->SColorMap && gif->SBackGroundColor >= 0 && gif->SBackGroundColor < gif->SColorMap->ColorCount)
      background = gif->SColorMap->Colors[gif->SBackGroundColor];
    for (int y = 0; y < image.height; ++y) {
      uint8_t* row = image.Row(y);
      for (int x = 0; x < image.width; ++x) {
        row[3 * x] = background.Blue;
        row[3 * x + 1] = background.Green;
        row[3 * x + 2] = background.Red;
      }
    }
    std::vector<GifPixelType> line;
    try {
      line.resize(static_cast<size_t>(desc.Width));
    } catch (const std::bad_alloc&) {
      return DecodeResult::Failed;
    }
    auto putLine = [&](int lineY) {
      uint8_t* row = image.Row(image.height - 1 - (desc.Top + lineY)) + int64_t{desc.Left} * 3;
      for (int x = 0; x < desc.Width; ++x) {
        const int index = line[static_cast<size_t>(x)];
        const GifColorType colour = index < map->ColorCount ? map->Colors[index] : GifColorType{0, 0, 0};
        row[3 * x] = colour.Blue;
        row[3 * x + 1] = colour.Green;
        row[3 * x + 2] = colour.Red;
      }
    };
    if (desc.Interlace) {
      static constexpr int kStart[4] = {0, 4, 2, 1};
      static constexpr int kStep[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStart[pass]; y < desc.Height; y += kStep[pass]) {
          if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return DecodeResult::Failed;
          putLine(y);
        }
      }
    } else {
      for (int y = 0; y < desc.Height; ++y) {
        if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return DecodeResult::Failed;
        putLine(y);
      }
    }
    return DecodeResult::Ok;
  }
}

}  // namespace

DecodeResult DecodeGif(const ByteSource& file, RasterImage& image, int64_t pixelCap) {
  SourceStream stream(file);
  int error = 0;
  GifCloser closer{DGifOpen(&stream, ReadFromStream, &error)};
  if (!closer.gif) return DecodeResult::Failed;
  return ReadFirstImage(closer.gif, stream, image, pixelCap);
}

bool EncodeGif(const ImageRows& rows, std::vector<uint8_t>& bytes) {
  // The format holds sides of at most 65535 pixels.
  if (rows.width > 65535 || rows.height > 65535) return false;
  ColorMapObject* map = GifMakeMapObject(256, nullptr);
  if (!map) return false;
  for (int i = 0; i < 256; ++i) {
    map->Colors[i].Blue = rows.palette[4 * i];
    map->Colors[i].Green = rows.palette[4 * i + 1];
    map->Colors[i].Red = rows.palette[4 * i + 2];
  }
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, WriteToVector, &error);
  if (!gif) {
    GifFreeMapObject(map);
    return false;
  }
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, rows.width, rows.height, 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, rows.width, rows.height, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < rows.height; ++y) {
    ok = EGifPutLine(gif, const_cast<GifPixelType*>(rows.RowFromTop(y)), rows.width) == GIF_OK;
  }
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  GifFreeMapObject(map);
  if (!ok) bytes.clear();
  return ok;
}

}  // namespace lumaro::codec
