#pragma once
// Counts the calls of the global operator new made in this process (every form: plain, array,
// aligned, nothrow). Include this header from exactly ONE source file of an executable: it replaces
// the global allocation functions, which the language allows once per program. The replacements
// live in the executable, so they take precedence over the ones of the sanitizer runtime and are
// used by the standard library's shared object too (std::string, std::function, ...).
//
// Memory goes through malloc/aligned_alloc, so the address sanitizer still checks every block; only
// its new/delete mismatch check is lost. Plain malloc calls (C libraries) are not counted.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace zavrik::testing {

inline std::atomic<uint64_t> g_newCalls{0};
inline thread_local uint64_t t_newCalls = 0;

// Operator new calls so far in this process.
inline uint64_t AllocationCount() {
    return g_newCalls.load(std::memory_order_relaxed);
}
// Operator new calls so far on the calling thread (a frame's own, without a background writer's).
inline uint64_t ThisThreadAllocationCount() {
    return t_newCalls;
}

namespace detail {
inline void* CountedAlloc(std::size_t n) {
    g_newCalls.fetch_add(1, std::memory_order_relaxed);
    ++t_newCalls;
    return std::malloc(n ? n : 1);
}
inline void* CountedAlignedAlloc(std::size_t n, std::align_val_t al) {
    g_newCalls.fetch_add(1, std::memory_order_relaxed);
    ++t_newCalls;
    std::size_t a = static_cast<std::size_t>(al);
    if (a < sizeof(void*)) a = sizeof(void*);
    return std::aligned_alloc(a, (n + a - 1) / a * a);  // the size must be a multiple of the alignment
}
}  // namespace detail

}  // namespace zavrik::testing

// Never inlined: the optimiser would see `malloc` and `free` behind them and warn that a `new` is
// paired with a `free`.
[[gnu::noinline]] void* operator new(std::size_t n) {
    if (void* p = zavrik::testing::detail::CountedAlloc(n)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) {
    if (void* p = zavrik::testing::detail::CountedAlloc(n)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return zavrik::testing::detail::CountedAlloc(n);
}
[[gnu::noinline]] void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return zavrik::testing::detail::CountedAlloc(n);
}
[[gnu::noinline]] void* operator new(std::size_t n, std::align_val_t al) {
    if (void* p = zavrik::testing::detail::CountedAlignedAlloc(n, al)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n, std::align_val_t al) {
    if (void* p = zavrik::testing::detail::CountedAlignedAlloc(n, al)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t n, std::align_val_t al, const std::nothrow_t&) noexcept {
    return zavrik::testing::detail::CountedAlignedAlloc(n, al);
}
[[gnu::noinline]] void* operator new[](std::size_t n, std::align_val_t al, const std::nothrow_t&) noexcept {
    return zavrik::testing::detail::CountedAlignedAlloc(n, al);
}

[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
