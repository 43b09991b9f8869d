// Replaces malloc and its family in the benchmark program with ones that count, then ask glibc's own:
// operator new, strdup, the C libraries and the drivers all end up here, so every heap allocation counts.
#include "AllocationCounter.h"

#include <execinfo.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t align, size_t size);
void __libc_free(void* p);
}

namespace {
std::atomic<uint64_t> gAllocations{0};
std::atomic<int> gTraces{0};  // allocations left to print the stack of
thread_local bool tTracing = false;

// The stack of an allocation, as module offsets (addr2line -f -C -e PROGRAM OFFSET names them).
void Trace() {
    if (tTracing || gTraces.load(std::memory_order_relaxed) <= 0) return;
    tTracing = true;  // backtrace itself may allocate on its first call
    if (gTraces.fetch_sub(1) > 0) {
        void* frames[24];
        const int n = backtrace(frames, 24);
        static const char kRule[] = "--- allocation in a measured frame\n";
        (void)!write(2, kRule, sizeof kRule - 1);
        backtrace_symbols_fd(frames + 2, n - 2, 2);
    }
    tTracing = false;
}

void Count() {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    Trace();
}
}  // namespace

namespace ws::bench {
uint64_t AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
uint64_t HeapInUse() { return mallinfo2().uordblks; }
void TraceAllocations(int count) { gTraces.store(count, std::memory_order_relaxed); }
}  // namespace ws::bench

extern "C" {
void* malloc(size_t size) {
    Count();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    Count();
    return __libc_calloc(count, size);
}
// A realloc that moves or grows a block is an allocation too; one that frees (size 0) is not.
void* realloc(void* p, size_t size) {
    if (size != 0) Count();
    return __libc_realloc(p, size);
}
void* memalign(size_t align, size_t size) {
    Count();
    return __libc_memalign(align, size);
}
void* aligned_alloc(size_t align, size_t size) {
    Count();
    return __libc_memalign(align, size);
}
int posix_memalign(void** out, size_t align, size_t size) {
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
    Count();
    void* p = __libc_memalign(align, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(size_t size) {
    Count();
    return __libc_memalign(4096, size);
}
void free(void* p) { __libc_free(p); }
}
