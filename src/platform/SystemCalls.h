#pragma once
// Hints and facts the core asks of the operating system: when the disk
// should start writing, how memory should be backed, how many processors
// this process may use. Each is safe to call anywhere; a hint the system
// does not take changes nothing.
#include <cstddef>
#include <cstdint>

namespace lumaro {

// Asks the disk to start writing bytes [from, to) of the open file fd without
// waiting for them (a later sync still waits for every byte).
void StartWriteBack(int fd, uint64_t from, uint64_t to);

// Asks that the whole 2 MiB pages inside [data, data + size) be backed by
// huge pages, so that filling them takes a few faults instead of one per
// small page.
void AdviseHugePages(void* data, size_t size);

// Asks that the pages of [data, data + size) of a shared file mapping be made
// present and writable in one go, before a loop writes all of them (one call
// instead of a fault per page). Nothing when the system cannot.
void PrepareForWriting(void* data, size_t size);

// The processors this process may run on (its CPU set), or the machine's
// count when the set cannot be read.
int UsableProcessorCount();

// Whether standard error goes to a terminal (where a progress line may be
// redrawn in place).
bool StandardErrorIsTerminal();

}  // namespace lumaro
