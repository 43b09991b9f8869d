// Counts every heap allocation the benchmark program makes (malloc and all that goes through it,
// operator new included), so a benchmark can report allocations per frame beside its time.
#pragma once

#include <cstdint>

namespace ws::bench {

// Allocations made by this program since it started (every thread).
uint64_t AllocationCount();
// Bytes of the heap in use now, as malloc counts them.
uint64_t HeapInUse();
// Prints the stack of each of the next `count` allocations to stderr (0 stops).
void TraceAllocations(int count);

}  // namespace ws::bench
