#include "platform/audio/render_workers.h"

#include <algorithm>
#include <chrono>

#if defined(__linux__)
#include <sched.h>
#endif

#if defined(__SSE__) || defined(__x86_64__)
#include <immintrin.h>
#define WF_RENDER_WORKERS_X86 1
#endif

namespace wf
{
namespace
{
// How long a helper keeps looking for the next block before it sleeps: longer than the calling
// thread's own work between two blocks (summing, limiter, taps, a UI frame), far shorter than a pause.
constexpr auto kHelperSpin = std::chrono::microseconds(200);
// Waiting spins this many times between looks at the clock or a yield.
constexpr int kSpinsPerLook = 64;
// A helper waiting for the next block yields its core this seldom (a yield is a system call).
constexpr int kSpinsPerYield = 1024;

constexpr std::uint64_t kIndexMask = 0xffff;

void PauseBriefly() noexcept
{
#if WF_RENDER_WORKERS_X86
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

unsigned FloatMode() noexcept
{
#if WF_RENDER_WORKERS_X86
    return _mm_getcsr();
#else
    return 0;
#endif
}

void SetFloatMode(unsigned mode) noexcept
{
#if WF_RENDER_WORKERS_X86
    if (_mm_getcsr() != mode) _mm_setcsr(mode);
#else
    (void)mode;
#endif
}
} // namespace

int UsableCores() noexcept
{
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

RenderWorkers::RenderWorkers(int helpers)
{
    // A helper that starts late must still see the first block as new.
    const std::uint32_t before = _generation.load();
    for (int i = 0; i < helpers; ++i)
        _threads.emplace_back([this, before] { HelperLoop(before); });
}

RenderWorkers::~RenderWorkers()
{
    _stop.store(true);
    _generation.fetch_add(1);
    _generation.notify_all();
    for (auto& thread : _threads)
        thread.join();
}

void RenderWorkers::Run(int count, Job job, Job then, void* context) noexcept
{
    count = std::min(count, kMaxJobs);
    if (count <= 0) return;
    if (_threads.empty() || count == 1)
    {
        for (int i = 0; i < count; ++i)
        {
            job(context, i);
            then(context, i);
        }
        return;
    }
    _job = job;
    _context = context;
    _floatMode = FloatMode();
    const std::uint32_t block = _generation.load(std::memory_order_relaxed) + 1;
    _claim.store((static_cast<std::uint64_t>(block) << 32) | (static_cast<std::uint64_t>(count) << 16),
                 std::memory_order_release);
    _generation.store(block);
    if (_sleeping.load() > 0) _generation.notify_all();
    // Follow each job up as soon as it is done, in order; meanwhile help with the jobs left.
    int spins = 0;
    for (int next = 0; next < count;)
    {
        if (_done[static_cast<std::size_t>(next)].load(std::memory_order_acquire) == block)
        {
            then(context, next++);
            spins = 0;
        }
        else if (DoJob(block))
            spins = 0;
        else if (++spins % kSpinsPerLook == 0)
            std::this_thread::yield(); // a helper was put aside by the system: let it go on
        else
            PauseBriefly();
    }
}

bool RenderWorkers::DoJob(std::uint32_t block) noexcept
{
    std::uint64_t claim = _claim.load(std::memory_order_acquire);
    for (;;)
    {
        if (static_cast<std::uint32_t>(claim >> 32) != block) return false;
        const auto index = static_cast<int>(claim & kIndexMask);
        const auto count = static_cast<int>((claim >> 16) & kIndexMask);
        if (index >= count) return false;
        if (_claim.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel,
                                         std::memory_order_acquire))
        {
            // The job taken is not done, so its block is still in Run and _job is the block's.
            SetFloatMode(_floatMode);
            _job(_context, index);
            _done[static_cast<std::size_t>(index)].store(block, std::memory_order_release);
            return true;
        }
    }
}

void RenderWorkers::HelperLoop(std::uint32_t seen) noexcept
{
    while (!_stop.load(std::memory_order_relaxed))
    {
        std::uint32_t now = _generation.load(std::memory_order_acquire);
        const auto since = std::chrono::steady_clock::now();
        for (int spins = 1; now == seen; ++spins)
        {
            PauseBriefly();
            now = _generation.load(std::memory_order_acquire);
            if (now != seen || spins % kSpinsPerLook != 0) continue;
            if (std::chrono::steady_clock::now() - since > kHelperSpin)
            {
                _sleeping.fetch_add(1);
                _generation.wait(seen);
                _sleeping.fetch_sub(1);
            }
            else if (spins % kSpinsPerYield == 0)
                std::this_thread::yield(); // on a core it shares, the mixing thread goes first
            now = _generation.load(std::memory_order_acquire);
        }
        seen = now;
        while (!_stop.load(std::memory_order_relaxed) && DoJob(now))
        {
        }
    }
}
} // namespace wf
