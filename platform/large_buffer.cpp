#include "platform/large_buffer.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>

namespace wf
{
namespace
{
constexpr std::size_t kLargePage = std::size_t{2} << 20;
// The heap grown at once: more than a render of the longest beat holds.
constexpr int kHeapAhead = 96 << 20;
// The largest block malloc still takes from the heap (its own limit).
constexpr int kLargestHeapBlock = 32 << 20;
} // namespace

void HoldTheHeapOnLargePages() noexcept
{
#if defined(__linux__) && defined(MADV_HUGEPAGE) && defined(M_ARENA_MAX)
    // One heap for every thread, large blocks in it too, never trimmed, grown a long way ahead.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, 2 * kHeapAhead);
    mallopt(M_TOP_PAD, kHeapAhead);
    const auto before = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    // The heap grows by a block as large as it takes and the pad. Making the block writes only its
    // end's header, far beyond what a render fills: any page touched before the advice stays a small
    // one, and with the header at the heap's next few megabytes their every 4 KB would be a fault.
    // Through a volatile pointer: the compiler may not leave the block out.
    void* volatile grow = std::malloc(kLargestHeapBlock - kLargePage);
    const auto after = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    const std::uintptr_t from = (before + kLargePage - 1) / kLargePage * kLargePage;
    if (after > from) ::madvise(reinterpret_cast<void*>(from), after - from, MADV_HUGEPAGE);
    std::free(grow);
#endif
}

LargeFloatBuffer::LargeFloatBuffer(std::size_t values) : _size(values)
{
    if (values == 0) return;
    // Whole large pages, aligned to one, so none of them is shared with other memory.
    const std::size_t bytes = (values * sizeof(float) + kLargePage - 1) / kLargePage * kLargePage;
#if defined(__linux__)
    // Mapped a large page longer than asked and trimmed to an aligned start: unlike an aligned block
    // of the heap, whose headers land on the large pages around it, this writes nothing anywhere.
    void* mapped = ::mmap(nullptr, bytes + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
    const std::uintptr_t end = start + bytes + kLargePage;
    if (aligned > start) ::munmap(mapped, aligned - start);
    if (end > aligned + bytes) ::munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
    void* memory = reinterpret_cast<void*>(aligned);
#else
    void* memory = std::aligned_alloc(kLargePage, bytes);
    if (memory == nullptr) throw std::bad_alloc();
#endif
#if defined(MADV_HUGEPAGE)
    // Only advice: where the system keeps large pages for those who ask (or has none), nothing changes.
    ::madvise(memory, bytes, MADV_HUGEPAGE);
#endif
    _values = std::unique_ptr<float[], Free>(static_cast<float*>(memory), Free{bytes});
}

void LargeFloatBuffer::Free::operator()(float* values) const noexcept
{
#if defined(__linux__)
    ::munmap(values, bytes);
#else
    std::free(values);
#endif
}
} // namespace wf
