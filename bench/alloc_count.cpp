/*
 * Replaces the process's malloc family and global operator new and delete, to count allocations
 * and, on demand, show where they come from. Each operator new form adds to one counter and then
 * calls the malloc or aligned_alloc defined here, which adds to the second counter, may print a
 * backtrace, and forwards to glibc. Counters and trap flags are per thread, so no locking is
 * needed and one thread never sees another's allocations. Releases are not counted.
 */
#include "alloc_count.h"

#include <execinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

// glibc's own allocator, which the replacements below forward to, so memory from either side can be
// freed by the other.
extern "C" {
void* __libc_malloc(std::size_t n);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t n);
void* __libc_memalign(std::size_t alignment, std::size_t n);
void __libc_free(void* p);
}

namespace {
// Plain thread_local data with no constructor: usable from the very first allocation of a thread.
thread_local std::uint64_t t_news = 0;
thread_local std::uint64_t t_mallocs = 0;
thread_local bool t_trap = false;
thread_local bool t_in_trap = false;

void trap() {
    if (!t_trap || t_in_trap) return;
    // An allocation inside backtrace() re-enters malloc and so this function; the flag makes that
    // inner call return at once instead of recursing without end. The inner allocation is still
    // counted.
    t_in_trap = true;  // backtrace() may allocate the first time
    void* frames[40];
    const int n = backtrace(frames, 40);
    static constexpr char kHead[] = "--- allocation:\n";
    // Raw write() and backtrace_symbols_fd() take no heap memory, unlike stdio buffering or
    // backtrace_symbols(). The -1 leaves out the terminating NUL.
    if (write(STDERR_FILENO, kHead, sizeof kHead - 1) < 0) {
        // nothing to do: stderr is gone
    }
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
    t_in_trap = false;
}

void note_malloc() {
    // Counted before glibc is asked, so a request that then fails still counts.
    ++t_mallocs;
    trap();
}

void* new_block(std::size_t n) {
    ++t_news;
    // A zero-size new must return a non-null pointer, so it asks for one byte.
    void* p = malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

void* new_aligned(std::size_t n, std::align_val_t a) {
    ++t_news;
    // The aligned_alloc below forwards to memalign, so n need not be a multiple of the alignment.
    void* p = aligned_alloc(static_cast<std::size_t>(a), n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

namespace alloc_count {
// Running totals that nothing resets: subtract two snapshots. From {10, 25} to {12, 30} is 2 news
// and 5 mallocs, 3 of them not through operator new.
Counts this_thread() {
    return {t_news, t_mallocs};
}
void set_trap(bool on) {
    t_trap = on;
}
}  // namespace alloc_count

extern "C" {
void* malloc(std::size_t n) noexcept {
    note_malloc();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    note_malloc();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) noexcept {
    note_malloc();
    return __libc_realloc(p, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) noexcept {
    note_malloc();
    return __libc_memalign(alignment, n);
}
void* memalign(std::size_t alignment, std::size_t n) noexcept {
    note_malloc();
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) noexcept {
    // The bit test accepts only powers of two: 16 & 15 is 0, but 24 & 23 is 16. A rejected call is
    // not counted.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    note_malloc();
    void* p = __libc_memalign(alignment, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) noexcept {
    __libc_free(p);
}
}

void* operator new(std::size_t n) {
    return new_block(n);
}
void* operator new[](std::size_t n) {
    return new_block(n);
}
// Failure comes back as null here, so this form skips new_block, which throws.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++t_news;
    return malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    ++t_news;
    return malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return new_aligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return new_aligned(n, a);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    ++t_news;
    return aligned_alloc(static_cast<std::size_t>(a), n ? n : 1);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    ++t_news;
    return aligned_alloc(static_cast<std::size_t>(a), n ? n : 1);
}

void operator delete(void* p) noexcept {
    free(p);
}
void operator delete[](void* p) noexcept {
    free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    free(p);
}
// Aligned blocks need no special release, since glibc's free also takes memalign memory.
void operator delete(void* p, std::align_val_t) noexcept {
    free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    free(p);
}
