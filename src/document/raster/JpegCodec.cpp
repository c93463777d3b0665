// JPEG through libjpeg, reading the file as the library asks for its bytes.
// Library errors come back by longjmp into the frame that called setjmp; the
// frames in between (the library's and the plain helpers below) hold no
// object with a destructor, so nothing is skipped.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <thread>

#include <jpeglib.h>
#include <jerror.h>

#include "document/raster/CodecParts.h"
#include "document/raster/JpegOutline.h"
#include "document/raster/LayerRowSink.h"
#include "platform/SystemCalls.h"

namespace lumaro::codec {
namespace {

// Progressive and other many-scan files pass over the whole picture once per
// scan. The number of scans is bounded by the picture's size: at most
// kScanMegapixels / megapixels of them (a progressive file of the usual
// kind has about ten), never more than kMostScans nor fewer than
// kFewestScans.
constexpr uint64_t kScanMegapixels = 1500;
constexpr int kMostScans = 500;
constexpr int kFewestScans = 15;

// What the library may allocate besides the coefficients of a many-scan
// picture: row buffers of the widest picture and the tables.
constexpr uint64_t kWorkingBytes = uint64_t{64} << 20;

struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
  bool dataRanOut = false;  // a scan needed more coded data than the file holds
  bool endMissing = false;  // the file ended before its end marker
};

void OnError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  longjmp(err->jump, 1);
}

// Warnings are not shown; the two that mean missing data are noted.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (err->pub.msg_code == JWRN_HIT_MARKER) err->dataRanOut = true;
  if (err->pub.msg_code == JWRN_JPEG_EOF) err->endMissing = true;
}
void OnOutput(j_common_ptr) {}

struct ScanBudget {
  jpeg_progress_mgr pub;
  int mostScans = kMostScans;
};

void OnProgress(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > reinterpret_cast<ScanBudget*>(cinfo->progress)->mostScans) OnError(cinfo);
}

void InstallQuietErrors(jpeg_error_mgr& pub) {
  jpeg_std_error(&pub);
  pub.error_exit = OnError;
  pub.emit_message = OnMessage;
  pub.output_message = OnOutput;
}

// The library's source: the bytes come from a stream over the file as the
// library asks for them.
struct StreamSource {
  jpeg_source_mgr pub;
  SourceStream* stream;
};

void SourceInit(j_decompress_ptr) {}
void SourceTerm(j_decompress_ptr) {}

boolean SourceFill(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<StreamSource*>(cinfo->src);
  const uint8_t* bytes = nullptr;
  const size_t count = src->stream->Take(&bytes);
  if (count == 0) {
    // The file ends here: an end marker in its place lets the library finish
    // the picture with what it has.
    static const JOCTET kEnd[2] = {0xFF, JPEG_EOI};
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->pub.next_input_byte = kEnd;
    src->pub.bytes_in_buffer = sizeof kEnd;
    return TRUE;
  }
  src->pub.next_input_byte = bytes;
  src->pub.bytes_in_buffer = count;
  return TRUE;
}

void SourceSkip(j_decompress_ptr cinfo, long count) {
  auto* src = reinterpret_cast<StreamSource*>(cinfo->src);
  if (count <= 0) return;
  if (static_cast<size_t>(count) <= src->pub.bytes_in_buffer) {
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= static_cast<size_t>(count);
    return;
  }
  src->stream->Skip(static_cast<uint64_t>(count) - src->pub.bytes_in_buffer);
  src->pub.bytes_in_buffer = 0;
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

// Rows of a large picture are decoded by two decompressors at once: the
// caller's decodes the top part, a helper's skips it (reading the coded data
// without making pixels, which is much cheaper) and decodes the rest. Both
// read the same data with the same settings, so every row is the same as one
// decompressor gives. The helper starts a little above its first row and
// drops the rows in between, so that the rows it keeps are made with every
// neighbour the upsampling looks at.
constexpr int64_t kSplitMinPixels = 1000000;
// Part of the picture the caller decodes: skipping costs the helper about a
// third of decoding or a little more, so the caller takes about five eighths.
constexpr int kSplitPercent = 62;
constexpr int kSplitMarginGroups = 2;

bool IsCmyk(const jpeg_decompress_struct& cinfo) {
  return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

// Where the rows a decompressor makes go: into a whole picture, or a band at
// a time as layer rows into a sink.
struct RowOutput {
  RasterImage* image = nullptr;
  LayerRowSink* sink = nullptr;
};

// Rows [first, end) of the picture (counted from the top) into the output,
// skipping the rows above first; may longjmp out. Without keep the rows are
// made and thrown away: the output is not touched.
DecodeResult ReadRows(jpeg_decompress_struct& cinfo, const RowOutput& output, int first, int end, bool keep) {
  const int width = static_cast<int>(cinfo.output_width);
  const int height = static_cast<int>(cinfo.output_height);
  const bool cmyk = IsCmyk(cinfo);
  const j_common_ptr common = reinterpret_cast<j_common_ptr>(&cinfo);
  JSAMPARRAY cmykRow = nullptr;
  if (cmyk) cmykRow = (*cinfo.mem->alloc_sarray)(common, JPOOL_IMAGE, static_cast<JDIMENSION>(width) * 4, 1);
  // A row of its own for rows that go nowhere or into a band.
  LayerRowSink* sink = keep ? output.sink : nullptr;
  JSAMPARRAY spare = nullptr;
  if (!keep || sink) spare = (*cinfo.mem->alloc_sarray)(common, JPOOL_IMAGE, static_cast<JDIMENSION>(width) * 3, 1);
  LayerBandFiller bands;
  if (sink) {
    bands.sink = sink;
    bands.width = width;
    bands.height = height;
    bands.bandRows = LayerBandRows(width);
    bands.band = static_cast<uint8_t*>(
        (*cinfo.mem->alloc_large)(common, JPOOL_IMAGE, static_cast<size_t>(width) * 4 * bands.bandRows));
  }
  while (static_cast<int>(cinfo.output_scanline) < first) {
    const JDIMENSION want = static_cast<JDIMENSION>(first) - cinfo.output_scanline;
    if (jpeg_skip_scanlines(&cinfo, want) == 0) return DecodeResult::Failed;
  }
  while (static_cast<int>(cinfo.output_scanline) < end) {
    const int y = static_cast<int>(cinfo.output_scanline);
    uint8_t* target = spare ? spare[0] : output.image->Row(height - 1 - y);
    if (cmyk) {
      if (jpeg_read_scanlines(&cinfo, cmykRow, 1) != 1) return DecodeResult::Failed;
      CmykRowToBgr(cmykRow[0], target, width, cinfo.saw_Adobe_marker);
    } else {
      JSAMPROW row = target;
      if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) return DecodeResult::Failed;
    }
    if (sink && !bands.Add(y, target, y + 1 == end)) return DecodeResult::Failed;
  }
  return DecodeResult::Ok;
}

// One decompressor over the file, with its error exit and its source.
struct Decompressor {
  explicit Decompressor(const ByteSource& file) : stream(file) {}
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  ScanBudget progress;
  StreamSource source;
  SourceStream stream;
  bool created = false;
  bool manyScans = false;  // coefficients of the whole picture are kept between scans
};

// A decompressor for the file, or nullptr when memory is short.
std::unique_ptr<Decompressor> MakeDecompressor(const ByteSource& file) {
  try {
    return std::make_unique<Decompressor>(file);
  } catch (...) {
    return nullptr;
  }
}

// Refuses what the header declares before anything of the picture is
// allocated, and sets the library's limits for the rest: pictures above the
// cap; coded data shorter than the picture needs at the least (with Huffman
// coding every block of every component takes at least one bit in a
// progressive file and two in a sequential one: a code for its first
// coefficient and one that ends it; arithmetic coding can take less than a
// bit and is bounded by the cap alone); more scans than the budget of its
// size; memory beyond the coefficients that a many-scan picture keeps.
DecodeResult CheckDeclaredPicture(Decompressor& d, const JpegOutline& outline, int64_t pixelCap) {
  jpeg_decompress_struct& cinfo = d.cinfo;
  const uint64_t pixels = uint64_t{cinfo.image_width} * uint64_t{cinfo.image_height};
  if (pixels > static_cast<uint64_t>(pixelCap)) return DecodeResult::TooLarge;
  uint64_t blocks = 0;
  uint64_t keptBlocks = 0;
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info& component = cinfo.comp_info[c];
    blocks += uint64_t{component.width_in_blocks} * component.height_in_blocks;
    const uint64_t h = static_cast<uint64_t>(component.h_samp_factor);
    const uint64_t v = static_cast<uint64_t>(component.v_samp_factor);
    keptBlocks += (component.width_in_blocks + h - 1) / h * h * ((component.height_in_blocks + v - 1) / v * v);
  }
  d.manyScans = jpeg_has_multiple_scans(&cinfo);
  if (!cinfo.arith_code) {
    const uint64_t leastBits = blocks * (cinfo.progressive_mode ? 1 : 2);
    if (outline.codedBytes < leastBits / 8) return DecodeResult::Failed;
  }
  const uint64_t megapixels = std::max<uint64_t>(1, (pixels + 999999) / 1000000);
  d.progress.mostScans = static_cast<int>(std::clamp<uint64_t>(kScanMegapixels / megapixels, kFewestScans, kMostScans));
  // The library counts the scans again as it reads them (the progress monitor).
  if (d.manyScans && outline.scans > static_cast<uint64_t>(d.progress.mostScans)) return DecodeResult::Failed;
  const uint64_t coefficientBytes = d.manyScans ? keptBlocks * sizeof(JBLOCK) : 0;
  cinfo.mem->max_memory_to_use = static_cast<long>(coefficientBytes + kWorkingBytes);
  return DecodeResult::Ok;
}

// Creates the decompressor, reads the header and starts decompressing.
DecodeResult Begin(Decompressor& d, const JpegOutline& outline, int64_t pixelCap) {
  InstallQuietErrors(d.err.pub);
  d.cinfo.err = &d.err.pub;
  d.progress.pub.progress_monitor = OnProgress;
  d.source.pub.init_source = SourceInit;
  d.source.pub.fill_input_buffer = SourceFill;
  d.source.pub.skip_input_data = SourceSkip;
  d.source.pub.resync_to_restart = jpeg_resync_to_restart;
  d.source.pub.term_source = SourceTerm;
  d.source.pub.next_input_byte = nullptr;
  d.source.pub.bytes_in_buffer = 0;
  d.source.stream = &d.stream;
  if (setjmp(d.err.jump)) return DecodeResult::Failed;
  jpeg_create_decompress(&d.cinfo);
  d.created = true;
  d.cinfo.progress = &d.progress.pub;
  d.cinfo.src = &d.source.pub;
  if (jpeg_read_header(&d.cinfo, TRUE) != JPEG_HEADER_OK) return DecodeResult::Failed;
  const DecodeResult declared = CheckDeclaredPicture(d, outline, pixelCap);
  if (declared != DecodeResult::Ok) return declared;
  d.cinfo.out_color_space = IsCmyk(d.cinfo) ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_start_decompress(&d.cinfo);
  return DecodeResult::Ok;
}

// True when the picture lacks data the file should have held: a scan ran
// out of coded data, or a many-scan file ended before its end marker (its
// later scans are missing).
bool MissedData(const Decompressor& d) {
  return d.err.dataRanOut || (d.err.endMissing && d.manyScans);
}

DecodeResult Read(Decompressor& d, const RowOutput& output, int first, int end, bool keep = true) {
  if (setjmp(d.err.jump)) return DecodeResult::Failed;
  return ReadRows(d.cinfo, output, first, end, keep);
}

void End(Decompressor& d) {
  // Destroying without finishing is allowed and ignores anything after the last row.
  if (d.created) jpeg_destroy_decompress(&d.cinfo);
  d.created = false;
}

// The helper's part: rows [keepFrom, height) into the output.
struct HelperJob {
  const ByteSource* file = nullptr;
  JpegOutline outline;
  int64_t pixelCap = 0;
  RowOutput output;
  int width = 0;
  int height = 0;
  int startAt = 0;   // the first row decoded (rows above it are skipped)
  int keepFrom = 0;  // the first row kept
  DecodeResult result = DecodeResult::Failed;
  bool missedData = false;
};

void RunHelper(HelperJob& job) {
  const std::unique_ptr<Decompressor> helper = MakeDecompressor(*job.file);
  if (!helper) return;
  Decompressor& d = *helper;
  job.result = Begin(d, job.outline, job.pixelCap);
  if (job.result == DecodeResult::Ok) {
    if (static_cast<int>(d.cinfo.output_width) != job.width || static_cast<int>(d.cinfo.output_height) != job.height) {
      job.result = DecodeResult::Failed;
    } else {
      // The rows above the first kept one are the caller's: they are made
      // here only to be thrown away, never handed to the output.
      job.result = Read(d, job.output, job.startAt, job.keepFrom, false);
      if (job.result == DecodeResult::Ok) job.result = Read(d, job.output, job.keepFrom, job.height);
    }
  }
  job.missedData = MissedData(d);
  End(d);
}

// The row where the helper's part begins, or 0 when one decompressor does it all.
int SplitRow(const jpeg_decompress_struct& cinfo, int requested) {
  const int height = static_cast<int>(cinfo.output_height);
  if (requested == 0 || IsCmyk(cinfo) || jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&cinfo))) return 0;
  const int group = cinfo.max_v_samp_factor * cinfo.min_DCT_scaled_size;
  if (group <= 0) return 0;
  int row = requested;
  if (requested < 0) {
    if (static_cast<int64_t>(cinfo.output_width) * height < kSplitMinPixels) return 0;
    // A process confined to one processor gains nothing from a helper.
    if (UsableProcessorCount() < 2) return 0;
    row = static_cast<int>(static_cast<int64_t>(height) * kSplitPercent / 100) / group * group;
  }
  if (row < (kSplitMarginGroups + 1) * group || row >= height) return 0;
  return row;
}

// A destination that hands full buffers to a byte sink.
struct VectorDestination {
  jpeg_destination_mgr pub;
  ByteSink* out;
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
    if (!row) ERREXIT(&cinfo, JERR_BAD_BUFFER_MODE);  // a row source that gave out
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
}

}  // namespace

namespace {

// Every row of a started decompressor into the output, by one decompressor
// or, for a large picture, by it and a helper's; ends the decompressor.
// missedData tells whether rows lacked coded data.
DecodeResult ReadPicture(Decompressor& d, const ByteSource& file, const JpegOutline& outline, int64_t pixelCap,
                         const RowOutput& output, int splitRow, bool& missedData) {
  const int height = static_cast<int>(d.cinfo.output_height);
  HelperJob job;
  std::thread helper;
  const int split = SplitRow(d.cinfo, splitRow);
  if (split > 0) {
    const int group = d.cinfo.max_v_samp_factor * d.cinfo.min_DCT_scaled_size;
    job.file = &file;
    job.outline = outline;
    job.pixelCap = pixelCap;
    job.output = output;
    job.width = static_cast<int>(d.cinfo.output_width);
    job.height = height;
    job.startAt = split - kSplitMarginGroups * group;
    job.keepFrom = split;
    try {
      helper = std::thread(RunHelper, std::ref(job));
    } catch (...) {
      // No second thread: one decompressor does it all.
    }
  }
  DecodeResult result = Read(d, output, 0, helper.joinable() ? split : height);
  missedData = MissedData(d);
  if (helper.joinable()) {
    helper.join();
    if (result == DecodeResult::Ok) result = job.result;
    missedData = missedData || job.missedData;
  }
  End(d);
  return result;
}

// A file with its header read and its decompressor started, until every
// row went to an output.
class JpegRows final : public StreamedRows {
 public:
  JpegRows(const ByteSource& file, int64_t pixelCap) : file_(file), pixelCap_(pixelCap) {}
  ~JpegRows() override {
    if (decompressor_) End(*decompressor_);
  }

  DecodeResult Open() {
    outline_ = OutlineJpeg(file_);
    decompressor_ = MakeDecompressor(file_);
    if (!decompressor_) return DecodeResult::Failed;
    const DecodeResult result = Begin(*decompressor_, outline_, pixelCap_);
    width_ = static_cast<int>(decompressor_->cinfo.output_width);
    height_ = static_cast<int>(decompressor_->cinfo.output_height);
    return result;
  }

  DecodeResult Read(const RowOutput& output, int splitRow, bool& missedData) {
    missedData = false;
    if (!decompressor_ || !decompressor_->created) return DecodeResult::Failed;
    return ReadPicture(*decompressor_, file_, outline_, pixelCap_, output, splitRow, missedData);
  }

  DecodeResult ReadInto(LayerRowSink& sink, bool& incomplete) override {
    RowOutput output;
    output.sink = &sink;
    return Read(output, -1, incomplete);
  }

 private:
  const ByteSource& file_;
  int64_t pixelCap_;
  JpegOutline outline_;
  std::unique_ptr<Decompressor> decompressor_;
};

}  // namespace

DecodeResult DecodeJpeg(const ByteSource& file, RasterImage& image, int64_t pixelCap, int splitRow) {
  JpegRows rows(file, pixelCap);
  DecodeResult result = rows.Open();
  if (result != DecodeResult::Ok) return result;
  if (!image.Allocate(rows.Width(), rows.Height(), 24, pixelCap)) return DecodeResult::Failed;
  RowOutput output;
  output.image = &image;
  bool missedData = false;
  result = rows.Read(output, splitRow, missedData);
  // A picture whose coded data ends early is kept with what could be made
  // (the library fills the rest) and marked incomplete.
  if (result == DecodeResult::Ok) image.incomplete = missedData;
  return result;
}

DecodeResult OpenJpegRows(const ByteSource& file, int64_t pixelCap, std::unique_ptr<StreamedRows>& rows) {
  rows.reset();
  std::unique_ptr<JpegRows> opened;
  DecodeResult result = DecodeResult::Failed;
  try {
    opened = std::make_unique<JpegRows>(file, pixelCap);
    result = opened->Open();
  } catch (const std::bad_alloc&) {
    return DecodeResult::Failed;
  }
  if (result == DecodeResult::Ok) rows = std::move(opened);
  return result;
}

DecodeResult DecodeJpeg(const ByteSource& file, RasterImage& image, int64_t pixelCap) {
  return DecodeJpeg(file, image, pixelCap, -1);
}

bool EncodeJpeg(const ImageRows& rows, const EncodeOptions& options, ByteSink& bytes) {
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
    return false;
  }
  jpeg_create_compress(&cinfo);
  cinfo.dest = &dest.pub;
  EncodeBody(cinfo, rows, options);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace lumaro::codec
