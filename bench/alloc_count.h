#pragma once
// Heap allocations of the calling thread, counted by this binary's own operator new and malloc, so a
// benchmark can show how many allocations one frame makes.
#include <cstdint>

namespace alloc_count {
struct Counts {
    std::uint64_t news = 0;     // operator new, every form
    std::uint64_t mallocs = 0;  // malloc, calloc, realloc and the aligned forms; operator new counts here too
};
Counts this_thread();
// While set, every allocation on this thread prints a backtrace to stderr, to find where they come from.
void set_trap(bool on);
}  // namespace alloc_count
