// Helper threads that share out the jobs of one audio block: the calling thread hands out `count`
// jobs and does them too, so each job runs exactly once on some thread; as each job ends, in the jobs'
// order, the calling thread runs its follow-up (summing what the job made), while later jobs still
// run. Between blocks the helpers spin a little (a block is tens of microseconds of work: waking a
// sleeping thread for each would cost more than the work), then sleep until the next block comes.
// Run never allocates, logs or takes a lock; it may wake a sleeping helper (one system call) and
// waits only for jobs that are already running. Helpers start in the constructor and stop in the
// destructor (UI thread).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace wf
{
// Any thread: the cores this process may run on (its affinity, so `taskset -c 6` gives 1), at least 1.
int UsableCores() noexcept;

class RenderWorkers
{
  public:
    static constexpr int kMaxJobs = 256;
    // One job, or its follow-up: index 0 .. count−1 of the block's jobs, with the context Run was given.
    using Job = void (*)(void* context, int index) noexcept;

    // UI thread: starts `helpers` threads (0: Run does everything on the calling thread).
    explicit RenderWorkers(int helpers);
    // UI thread: stops and joins the helpers; no Run may be in progress.
    ~RenderWorkers();
    RenderWorkers(const RenderWorkers&) = delete;
    RenderWorkers& operator=(const RenderWorkers&) = delete;

    int Helpers() const noexcept { return static_cast<int>(_threads.size()); }

    // Audio thread (one at a time): runs job(context, i) for every i in 0 .. count−1 (at most
    // kMaxJobs), on the helpers and the calling thread, and then(context, i) on the calling thread in
    // order of i, each once job i has finished; returns once all have. Helpers see the calling
    // thread's floating-point mode, so what they compute rounds as it would on the calling thread.
    void Run(int count, Job job, Job then, void* context) noexcept;

  private:
    // A helper's life; `seen` is the last block before it was made.
    void HelperLoop(std::uint32_t seen) noexcept;
    // Takes and does one job of block `block`; false when none is left (or that block is over).
    bool DoJob(std::uint32_t block) noexcept;

    std::vector<std::thread> _threads;
    // The block being worked on: written by Run before it publishes the block in _claim.
    Job _job = nullptr;
    void* _context = nullptr;
    unsigned _floatMode = 0;
    // The block's number (upper 32 bits), its job count (next 16) and the next job to hand out (low
    // 16): a job is taken by moving the low bits on while the number is still the block's, so a
    // helper that comes late to a block that is over takes nothing and reads nothing of the next one.
    std::atomic<std::uint64_t> _claim{0};
    std::array<std::atomic<std::uint32_t>, kMaxJobs> _done{}; // the block each job was last done for
    std::atomic<std::uint32_t> _generation{0}; // one more per block; the helpers wait for it to move
    std::atomic<int> _sleeping{0};
    std::atomic<bool> _stop{false};
};
} // namespace wf
