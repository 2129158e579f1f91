#include "platform/audio/render_workers.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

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
constexpr std::uint64_t kDueMask = 0x7fff;
constexpr std::uint64_t kLowMask = 0xffffffff;
// How many looks at a follow-up that is due the calling thread gives the thread that did its job
// before running it itself: a few microseconds, far more than a running helper needs to notice.
constexpr int kPatience = 512;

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
    : _runs(std::make_unique<JobRun[]>(static_cast<std::size_t>(helpers) + 1))
{
    // A helper that starts late must still see the first block as new.
    const std::uint32_t before = _generation.load();
    for (int i = 0; i < helpers; ++i)
        _threads.emplace_back([this, i, before] { HelperLoop(i + 1, before); });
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
    _then = then;
    _context = context;
    _floatMode = FloatMode();
    const std::uint32_t block = _generation.load(std::memory_order_relaxed) + 1;
    const auto number = static_cast<std::uint64_t>(block) << 32;
    // Each thread starts on an even share of neighbouring jobs, the calling thread on the first.
    const int participants = Helpers() + 1;
    for (int p = 0; p < participants; ++p)
    {
        const auto begin = static_cast<std::uint64_t>(p * count / participants);
        const auto end = static_cast<std::uint64_t>((p + 1) * count / participants);
        _runs[static_cast<std::size_t>(p)].jobs.store(number | (end << 16) | begin,
                                                      std::memory_order_release);
    }
    _next.store(number | (static_cast<std::uint64_t>(count) << 16), std::memory_order_release);
    _generation.store(block);
    if (_sleeping.load() > 0) _generation.notify_all();
    Work(0, block);
}

void RenderWorkers::Work(int participant, std::uint32_t block) noexcept
{
    const std::uint64_t number = static_cast<std::uint64_t>(block) << 32;
    const bool caller = participant == 0;
    bool rounding = caller; // a helper takes on the block's floating-point mode with its first task
    bool jobsLeft = true;   // runs emptied in a block stay empty
    // The jobs this thread did in the block: it watches only the turn, never the other threads' jobs.
    std::array<std::uint64_t, kMaxJobs / 64> did{};
    const auto doneHere = [&did](int index) noexcept
    { return (did[static_cast<std::size_t>(index) / 64] >> (index % 64)) & 1u; };
    int spins = 0;
    int waited = 0; // looks at the same turn, due to a thread that has not come to it
    std::uint64_t lastTurn = 0;
    for (;;)
    {
        std::uint64_t next = _next.load(std::memory_order_acquire);
        if ((next & ~kLowMask) != number) return;
        auto due = static_cast<int>((next >> 1) & kDueMask);
        const auto count = static_cast<int>((next >> 16) & kIndexMask);
        if (due >= count) return;
        if ((next & 1u) == 0)
        {
            if (next != lastTurn)
            {
                lastTurn = next;
                waited = 0;
            }
            // The thread that did the job sums it while its block is in that core's cache; the calling
            // thread steps in when that thread seems held up, so the block always ends.
            const bool own = doneHere(due);
            const bool standIn =
                !own && caller && ++waited > kPatience &&
                (_done[static_cast<std::size_t>(due)].load(std::memory_order_acquire) >> 32) == block;
            if ((own || standIn) && _next.compare_exchange_strong(next, next | 1u, std::memory_order_acq_rel,
                                                                  std::memory_order_acquire))
            {
                if (!std::exchange(rounding, true)) SetFloatMode(_floatMode);
                // Every follow-up due in a row whose job this thread did, then the turn moves on.
                for (;;)
                {
                    _then(_context, due++);
                    if (due >= count) break;
                    if (doneHere(due)) continue;
                    if (!standIn ||
                        (_done[static_cast<std::size_t>(due)].load(std::memory_order_acquire) >> 32) != block)
                        break;
                }
                _next.store(number | (static_cast<std::uint64_t>(count) << 16) |
                                (static_cast<std::uint64_t>(due) << 1),
                            std::memory_order_release);
                spins = 0;
                continue;
            }
        }
        if (const int index = jobsLeft ? TakeJob(participant, block) : -1; index >= 0)
        {
            // The job taken is not done, so its block is still in Run and _job is the block's.
            if (!std::exchange(rounding, true)) SetFloatMode(_floatMode);
            _job(_context, index);
            did[static_cast<std::size_t>(index) / 64] |= std::uint64_t{1} << (index % 64);
            // For the calling thread, should it have to stand in for this thread.
            _done[static_cast<std::size_t>(index)].store(number, std::memory_order_release);
            spins = 0;
            continue;
        }
        jobsLeft = false;
        if (++spins % kSpinsPerLook == 0)
            std::this_thread::yield(); // a thread was put aside by the system: let it go on
        else
            PauseBriefly();
    }
}

int RenderWorkers::TakeJob(int participant, std::uint32_t block) noexcept
{
    const auto number = static_cast<std::uint64_t>(block) << 32;
    const int participants = Helpers() + 1;
    // Takes the front (or back) job of run p while it has one.
    auto take = [&](int p, bool back) noexcept
    {
        auto& run = _runs[static_cast<std::size_t>(p)].jobs;
        std::uint64_t jobs = run.load(std::memory_order_acquire);
        for (;;)
        {
            const auto front = jobs & kIndexMask;
            const auto end = (jobs >> 16) & kIndexMask;
            if ((jobs & ~kLowMask) != number || front >= end) return -1;
            if (run.compare_exchange_weak(jobs, back ? jobs - (1u << 16) : jobs + 1,
                                          std::memory_order_acq_rel, std::memory_order_acquire))
            {
                return static_cast<int>(back ? end - 1 : front);
            }
        }
    };
    if (const int index = take(participant, false); index >= 0) return index;
    // A helper stays next to its own run: the end of the run before it, the start of the one after,
    // so its jobs stay neighbours. The calling thread goes through them all, so every job gets done
    // even when helpers are held up.
    if (participant != 0)
    {
        if (const int index = take(participant - 1, true); index >= 0) return index;
        return participant + 1 < participants ? take(participant + 1, false) : -1;
    }
    for (int p = 1; p < participants; ++p)
        if (const int index = take(p, false); index >= 0) return index;
    return -1;
}

void RenderWorkers::HelperLoop(int participant, std::uint32_t seen) noexcept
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
        if (!_stop.load(std::memory_order_relaxed)) Work(participant, now);
    }
}
} // namespace wf
