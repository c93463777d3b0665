#pragma once
// A quick walk over the markers of a JPEG file, before the library allocates
// anything for its picture: how many scans the file holds and how many bytes
// of coded data they carry.
#include <cstdint>

namespace lumaro {

class ByteSource;

struct JpegOutline {
  uint64_t scans = 0;       // start-of-scan markers before the end marker (or the end of the file)
  uint64_t codedBytes = 0;  // bytes of coded data after them, restart markers included
};

// Walks the segments from the start marker to the end marker as the library
// reads them: a segment's length is skipped, the coded data of a scan runs to
// the next marker that is neither a stuffed byte nor a restart marker. Stops
// at the end of the file; a file that does not begin with a start marker has
// no scans.
JpegOutline OutlineJpeg(const ByteSource& file);

}  // namespace lumaro
