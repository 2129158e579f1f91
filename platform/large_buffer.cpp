#include "platform/large_buffer.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace wf
{
namespace
{
constexpr std::size_t kLargePage = std::size_t{2} << 20;
} // namespace

LargeFloatBuffer::LargeFloatBuffer(std::size_t values) : _size(values)
{
    if (values == 0) return;
    // Whole large pages, aligned to one, so none of them is shared with other memory.
    const std::size_t bytes = (values * sizeof(float) + kLargePage - 1) / kLargePage * kLargePage;
    void* memory = std::aligned_alloc(kLargePage, bytes);
    if (memory == nullptr) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
    // Only advice: where the system keeps large pages for those who ask (or has none), nothing changes.
    ::madvise(memory, bytes, MADV_HUGEPAGE);
#endif
    _values.reset(static_cast<float*>(memory));
}

void LargeFloatBuffer::Free::operator()(float* values) const noexcept
{
    std::free(values);
}
} // namespace wf
