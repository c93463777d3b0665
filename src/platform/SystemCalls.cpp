/*
 * Wraps a few Linux calls. The memory and disk hints discard their results, since a refusal costs
 * only speed, while the processor count has a second source to fall back on.
 */
#include "platform/SystemCalls.h"

#include <fcntl.h>
#include <unistd.h>
#include <sched.h>
#include <sys/mman.h>

#include <thread>

namespace lumaro {

void StartWriteBack(int fd, uint64_t from, uint64_t to) {
  if (fd >= 0 && to > from)
    (void)sync_file_range(fd, static_cast<off64_t>(from), static_cast<off64_t>(to - from), SYNC_FILE_RANGE_WRITE);
}

void AdviseHugePages(void* data, size_t size) {
#ifdef MADV_HUGEPAGE
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  // Both ends are rounded inward: a block from 1 MiB to 7 MiB is advised from 2 to 6, and one
  // holding no whole huge page is skipped.
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kHugePage - 1);
  if (end > begin) (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

void PrepareForWriting(void* data, size_t size) {
#ifndef MADV_POPULATE_WRITE
  constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14; older kernels refuse it harmlessly
#endif
  const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
  // madvise demands a page-aligned start, so it moves down; the kernel rounds the length up
  // itself.
  const uintptr_t begin = reinterpret_cast<uintptr_t>(data) & ~(page - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(data) + size;
  if (size > 0) (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

int UsableProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  // This may be 0 when the count is unknown, so callers must allow for it.
  return static_cast<int>(std::thread::hardware_concurrency());
}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace lumaro
