/*
 * Backs scratch files with anonymous memory and answers path queries from the sets and maps a test
 * fills in. CreateScratchFile hands out a file of size zero, which has to be grown before Map
 * returns a pointer. Every such file refers to the file system's own quota, so the file system
 * must outlive it. Directory lookups add a trailing slash first, so stored names need one.
 */
#include <atomic>
#include "FakeFileSystem.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstring>

namespace lumaro::testing {
namespace {

constexpr uint64_t kSpan = uint64_t{1} << 32;

class FakeMappedFile final : public MappedFile {
 public:
  explicit FakeMappedFile(const uint64_t& quota) : quota_(quota) {
    // The whole span is reserved once, so growth only changes size_ and pointers already handed
    // out by Map keep their place.
    void* base = ::mmap(nullptr, kSpan, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    base_ = base == MAP_FAILED ? nullptr : static_cast<uint8_t*>(base);
  }
  ~FakeMappedFile() override {
    if (base_) ::munmap(base_, kSpan);
  }
  uint64_t Size() const override { return size_.load(); }
  int Extend(uint64_t newSize) override {
    if (newSize > quota_ || newSize > kSpan) return ENOSPC;
    if (newSize > size_) size_ = newSize;
    return 0;
  }
  int Truncate(uint64_t newSize) override {
    const uint64_t size = size_.load();
    if (newSize < size) {
      // Bytes past the end read as zero when the file grows again.
      const uint64_t page = 4096;
      // Whole pages are dropped and the partial page is cleared by hand. Shrinking 10000 to 5000
      // gives from = 8192: madvise drops 8192 onwards and memset clears 5000 to 8191. Shrinking
      // 6000 to 5000 drops no page and clears 5000 to 5999.
      const uint64_t from = (newSize + page - 1) / page * page;
      if (from < size) ::madvise(base_ + from, size - from, MADV_DONTNEED);
      std::memset(base_ + newSize, 0, std::min(from, size) - newSize);
    }
    size_ = newSize;
    return 0;
  }
  uint8_t* Map(uint64_t offset, size_t length) override {
    // Like a real mapping, nothing past the end of the file may be touched.
    const uint64_t size = size_.load();
    // Testing offset first keeps size - offset from wrapping below zero.
    if (!base_ || length == 0 || offset > size || length > size - offset) return nullptr;
    return base_ + offset;
  }
  void Unmap(uint8_t*, size_t) override {}
  int Flush(uint8_t*, size_t) override { return 0; }

 private:
  uint8_t* base_ = nullptr;
  // Read by worker threads that map rows while the store grows the file.
  std::atomic<uint64_t> size_{0};
  const uint64_t& quota_;  // read at every growth, so a test can fill the disk later
};

// The longest matching key wins whatever the map order: with "/" and "/scratch/" set, "/scratch/a"
// takes the value of "/scratch/".
template <typename Map>
std::optional<uint64_t> LongestPrefixValue(const Map& map, const QString& path) {
  std::optional<uint64_t> value;
  qsizetype best = -1;
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (path.startsWith(it.key()) && it.key().size() > best) {
      best = it.key().size();
      value = it.value();
    }
  }
  return value;
}

QString WithSlash(QString path) {
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

}  // namespace

ScratchCreateResult FakeFileSystem::CreateScratchFile(const QString& path, std::unique_ptr<MappedFile>& file) {
  // Both refusals come before any change, so a failed call leaves file and the sets untouched.
  if (heldPaths.contains(path)) return ScratchCreateResult::Held;
  for (const QString& directory : readOnlyDirectories)
    if (path.startsWith(directory)) return ScratchCreateResult::Failed;
  staleFiles.remove(path);  // a stale file is taken over
  file = std::make_unique<FakeMappedFile>(quota);
  files.insert(path);
  return ScratchCreateResult::Created;
}

std::optional<uint64_t> FakeFileSystem::FreeSpace(const QString& path) const {
  if (auto value = LongestPrefixValue(freeByPath, path)) return value;
  return freeBytes;
}

std::optional<uint64_t> FakeFileSystem::DeviceOf(const QString& path) const {
  // The added slash lets a directory named without one match its own key.
  return LongestPrefixValue(devices, WithSlash(path));
}

bool FakeFileSystem::IsDirectory(const QString& path) const { return directories.contains(WithSlash(path)); }

bool FakeFileSystem::IsWritableDirectory(const QString& path) const {
  return IsDirectory(path) && !readOnlyDirectories.contains(WithSlash(path));
}

bool FakeFileSystem::MakeDirectory(const QString& path) {
  directories.insert(WithSlash(path));
  return true;
}

}  // namespace lumaro::testing
