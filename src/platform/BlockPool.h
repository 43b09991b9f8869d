// An allocator that keeps freed blocks for the next allocation of the same size, so objects made and
// dropped every step (tweens) stop costing a trip to the heap once the game has warmed up. Blocks are
// shared by every thread behind a lock, and a handle may outlive whatever made it. Builds with a
// sanitizer take every block from the heap, so a use after free is still caught.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define WS_NO_BLOCK_POOL
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define WS_NO_BLOCK_POOL
#endif
#endif

namespace ws {

namespace detail {
template <std::size_t Size, std::size_t Align>
class Blocks {
public:
    static void* Take() {
#ifndef WS_NO_BLOCK_POOL
        {
            std::lock_guard lock(mutex_);
            std::vector<void*>& free = Free();
            if (!free.empty()) {
                void* p = free.back();
                free.pop_back();
                return p;
            }
        }
#endif
        return ::operator new(Size, std::align_val_t(Align));
    }
    static void Give(void* p) {
#ifndef WS_NO_BLOCK_POOL
        {
            std::lock_guard lock(mutex_);
            std::vector<void*>& free = Free();
            if (free.size() < kKept) {
                free.push_back(p);  // room reserved up front: keeping a block allocates nothing
                return;
            }
        }
#endif
        ::operator delete(p, std::align_val_t(Align));
    }

private:
    static constexpr std::size_t kKept = 8192;  // the most blocks kept idle; the rest go back
    // Never destroyed: a handle held by a static may give its block back after the program's end.
    static std::vector<void*>& Free() {
        static auto* free = [] {
            auto* v = new std::vector<void*>;
            v->reserve(kKept);
            return v;
        }();
        return *free;
    }
    static inline std::mutex mutex_;
};
}  // namespace detail

// Blocks of any size, rounded up to a power of two from 64 bytes to 4 KB; larger ones come from the
// heap each time. For storage whose size the compiler picks (a coroutine's frame).
inline void* TakeBlock(std::size_t size) {
    constexpr std::size_t kAlign = alignof(std::max_align_t);
    if (size <= 64) return detail::Blocks<64, kAlign>::Take();
    if (size <= 128) return detail::Blocks<128, kAlign>::Take();
    if (size <= 256) return detail::Blocks<256, kAlign>::Take();
    if (size <= 512) return detail::Blocks<512, kAlign>::Take();
    if (size <= 1024) return detail::Blocks<1024, kAlign>::Take();
    if (size <= 2048) return detail::Blocks<2048, kAlign>::Take();
    if (size <= 4096) return detail::Blocks<4096, kAlign>::Take();
    return ::operator new(size, std::align_val_t(kAlign));
}

inline void GiveBlock(void* p, std::size_t size) {
    constexpr std::size_t kAlign = alignof(std::max_align_t);
    if (size <= 64) return detail::Blocks<64, kAlign>::Give(p);
    if (size <= 128) return detail::Blocks<128, kAlign>::Give(p);
    if (size <= 256) return detail::Blocks<256, kAlign>::Give(p);
    if (size <= 512) return detail::Blocks<512, kAlign>::Give(p);
    if (size <= 1024) return detail::Blocks<1024, kAlign>::Give(p);
    if (size <= 2048) return detail::Blocks<2048, kAlign>::Give(p);
    if (size <= 4096) return detail::Blocks<4096, kAlign>::Give(p);
    ::operator delete(p, std::align_val_t(kAlign));
}

template <class T>
struct BlockPool {
    using value_type = T;
    BlockPool() = default;
    template <class U>
    BlockPool(const BlockPool<U>&) {}  // NOLINT: rebinding, as std::allocate_shared does

    T* allocate(std::size_t n) {
        if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
        return static_cast<T*>(detail::Blocks<sizeof(T), alignof(T)>::Take());
    }
    void deallocate(T* p, std::size_t n) {
        if (n != 1) {
            ::operator delete(p, std::align_val_t(alignof(T)));
            return;
        }
        detail::Blocks<sizeof(T), alignof(T)>::Give(p);
    }
    template <class U>
    bool operator==(const BlockPool<U>&) const {
        return true;
    }
};

// For the arrays of a vector made and dropped again and again (a sequence's items): each array comes from
// the blocks of its size, so a vector grown to a size it had before allocates nothing.
template <class T>
struct BlockArrays {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    using value_type = T;
    BlockArrays() = default;
    template <class U>
    BlockArrays(const BlockArrays<U>&) {}  // NOLINT: rebinding

    T* allocate(std::size_t n) { return static_cast<T*>(TakeBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { GiveBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BlockArrays<U>&) const {
        return true;
    }
};

}  // namespace ws
