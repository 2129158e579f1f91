#include "platform/audio/effects/delay_buffer.h"

#include <cstdlib>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#define WF_LINES_FROM_PAGES 1
#endif

namespace wf
{
namespace
{
// From a page on a line is mapped pages of its own: the system hands them out zeroed on first
// touch, so the echo's two seconds, and the chorus lines a voice never reaches, cost nothing until a
// sound gets there (22 voices' lines zeroed up front were a fifth of a render's screen build).
// Smaller lines come from the heap (calloc).
constexpr std::size_t kPagesFrom = 4 * 1024; // bytes

bool FromPages([[maybe_unused]] std::size_t count) noexcept
{
#ifdef WF_LINES_FROM_PAGES
    return count * sizeof(float) >= kPagesFrom;
#else
    return false;
#endif
}
} // namespace

float* ZeroedValues::Take(std::size_t count)
{
    if (count == 0) return nullptr;
#ifdef WF_LINES_FROM_PAGES
    if (FromPages(count))
    {
        void* pages =
            mmap(nullptr, count * sizeof(float), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return pages == MAP_FAILED ? nullptr : static_cast<float*>(pages);
    }
#endif
    return static_cast<float*>(std::calloc(count, sizeof(float)));
}

void ZeroedValues::Give(float* values, std::size_t count) noexcept
{
    if (!values) return;
#ifdef WF_LINES_FROM_PAGES
    if (FromPages(count))
    {
        munmap(values, count * sizeof(float));
        return;
    }
#endif
    std::free(values);
}
} // namespace wf
