// JPEG through libjpeg. Library errors come back by longjmp into the frame
// that called setjmp; the frames in between (the library's and the plain
// helpers below) hold no object with a destructor, so nothing is skipped.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "document/raster/CodecParts.h"

namespace lumaro::codec {
namespace {

// Progressive files may hold any number of scans; past this many the file is
// refused instead of being decoded for a very long time.
constexpr int kMaxScans = 500;

struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

void OnError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  longjmp(err->jump, 1);
}
void OnMessage(j_common_ptr, int) {}
void OnOutput(j_common_ptr) {}

void OnProgress(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxScans) OnError(cinfo);
}

void InstallQuietErrors(jpeg_error_mgr& pub) {
  jpeg_std_error(&pub);
  pub.error_exit = OnError;
  pub.emit_message = OnMessage;
  pub.output_message = OnOutput;
}

// Adobe files store CMYK inverted; others store it plain.
void CmykRowToBgr(const JSAMPLE* cmyk, uint8_t* bgr, int width, bool inverted) {
  for (int x = 0; x < width; ++x) {
    int c = cmyk[4 * x], m = cmyk[4 * x + 1], y = cmyk[4 * x + 2], k = cmyk[4 * x + 3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    bgr[3 * x] = static_cast<uint8_t>(y * k / 255);
    bgr[3 * x + 1] = static_cast<uint8_t>(m * k / 255);
    bgr[3 * x + 2] = static_cast<uint8_t>(c * k / 255);
  }
}

// Everything after the header; may longjmp out.
DecodeResult DecodeBody(jpeg_decompress_struct& cinfo, RasterImage& image, int64_t pixelCap) {
  if (static_cast<int64_t>(cinfo.image_width) * static_cast<int64_t>(cinfo.image_height) > pixelCap)
    return DecodeResult::TooLarge;
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  const int width = static_cast<int>(cinfo.output_width);
  const int height = static_cast<int>(cinfo.output_height);
  if (!image.Allocate(width, height, 24, pixelCap)) return DecodeResult::Failed;
  JSAMPARRAY cmykRow = nullptr;
  if (cmyk) {
    cmykRow = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                         static_cast<JDIMENSION>(width) * 4, 1);
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    uint8_t* target = image.Row(height - 1 - static_cast<int>(cinfo.output_scanline));
    if (cmyk) {
      if (jpeg_read_scanlines(&cinfo, cmykRow, 1) != 1) return DecodeResult::Failed;
      CmykRowToBgr(cmykRow[0], target, width, cinfo.saw_Adobe_marker);
    } else {
      JSAMPROW row = target;
      if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) return DecodeResult::Failed;
    }
  }
  return DecodeResult::Ok;
}

// A destination that appends to a byte vector.
struct VectorDestination {
  jpeg_destination_mgr pub;
  std::vector<uint8_t>* out;
  JOCTET buffer[16384];
};

void DestInit(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = sizeof dest->buffer;
}

boolean DestEmpty(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  if (!AppendBytes(*dest->out, dest->buffer, sizeof dest->buffer)) OnError(reinterpret_cast<j_common_ptr>(cinfo));
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = sizeof dest->buffer;
  return TRUE;
}

void DestTerm(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  const size_t used = sizeof dest->buffer - dest->pub.free_in_buffer;
  if (!AppendBytes(*dest->out, dest->buffer, used)) OnError(reinterpret_cast<j_common_ptr>(cinfo));
}

void EncodeBody(jpeg_compress_struct& cinfo, const ImageRows& rows, const EncodeOptions& options) {
  cinfo.image_width = static_cast<JDIMENSION>(rows.width);
  cinfo.image_height = static_cast<JDIMENSION>(rows.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  const int quality = options.jpegQuality < 0 ? 0 : options.jpegQuality > 100 ? 100 : options.jpegQuality;
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (options.jpegFullChroma) {
    for (int c = 0; c < cinfo.num_components; ++c) {
      cinfo.comp_info[c].h_samp_factor = 1;
      cinfo.comp_info[c].v_samp_factor = 1;
    }
  }
  if (options.jpegFloatDct) cinfo.dct_method = JDCT_FLOAT;
  jpeg_start_compress(&cinfo, TRUE);
  for (int y = 0; y < rows.height; ++y) {
    JSAMPROW row = const_cast<JSAMPROW>(rows.RowFromTop(y));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
}

}  // namespace

DecodeResult DecodeJpeg(const uint8_t* data, size_t size, RasterImage& image, int64_t pixelCap) {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  jpeg_progress_mgr progress;
  InstallQuietErrors(err.pub);
  cinfo.err = &err.pub;
  progress.progress_monitor = OnProgress;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return DecodeResult::Failed;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return DecodeResult::Failed;
  }
  const DecodeResult result = DecodeBody(cinfo, image, pixelCap);
  // Destroying without finishing is allowed and ignores anything after the last row.
  jpeg_destroy_decompress(&cinfo);
  return result;
}

bool EncodeJpeg(const ImageRows& rows, const EncodeOptions& options, std::vector<uint8_t>& bytes) {
  jpeg_compress_struct cinfo;
  ErrorManager err;
  VectorDestination dest;
  InstallQuietErrors(err.pub);
  cinfo.err = &err.pub;
  dest.pub.init_destination = DestInit;
  dest.pub.empty_output_buffer = DestEmpty;
  dest.pub.term_destination = DestTerm;
  dest.out = &bytes;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    bytes.clear();
    return false;
  }
  jpeg_create_compress(&cinfo);
  cinfo.dest = &dest.pub;
  EncodeBody(cinfo, rows, options);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace lumaro::codec
