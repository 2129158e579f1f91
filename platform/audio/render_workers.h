// Helper threads that share out the jobs of one audio block: the calling thread and each helper start
// on their own run of neighbouring jobs and take from the others' runs once theirs is done, so each job
// runs exactly once on some thread. Each job's follow-up (summing what the job made into the mix) runs
// strictly in the jobs' order, each as soon as the one before it is done, on the thread that did the
// job: what the job made is still in that core's cache, and only the mix moves between cores, once
// per change of thread along the order. Should that thread be held up, the calling thread runs the
// follow-up itself. Between blocks the helpers spin a little (a block is tens of microseconds of work:
// waking a sleeping thread for each would cost more than the work), then sleep until the next block
// comes. Run never allocates, logs or takes a lock; it may wake a sleeping helper (one system call)
// and waits only for jobs and follow-ups that are already running. Helpers start in the constructor
// and stop in the destructor (UI thread).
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
    // kMaxJobs), on the helpers and the calling thread, and then(context, i) in order of i, each once
    // job i has finished and then(context, i − 1) has returned, mostly on the thread that ran job i;
    // returns once all have. Helpers see the calling thread's floating-point mode, so what they
    // compute rounds as it would on the calling thread.
    void Run(int count, Job job, Job then, void* context) noexcept;

  private:
    // A run of neighbouring jobs, on a cache line of its own: the block's number (upper 32 bits), the
    // end of the run (next 16) and its next job (low 16). Its owner and the threads that help it both
    // take from the front, so whoever takes jobs in a row gets neighbours.
    struct alignas(64) JobRun
    {
        std::atomic<std::uint64_t> jobs{0};
    };

    // A helper's life (helper `participant`, 1 ..); `seen` is the last block before it was made.
    void HelperLoop(int participant, std::uint32_t seen) noexcept;
    // Does jobs and follow-ups of block `block` as `participant` (0 the calling thread) until every
    // follow-up is done or the block is over.
    void Work(int participant, std::uint32_t block) noexcept;
    // Takes the next job of block `block` from the participant's own run, else from the runs after
    // it; −1 when none is left (or that block is over).
    int TakeJob(int participant, std::uint32_t block) noexcept;

    std::vector<std::thread> _threads;
    // The block being worked on: written by Run before it publishes the block in the runs and _next.
    Job _job = nullptr;
    Job _then = nullptr;
    void* _context = nullptr;
    unsigned _floatMode = 0;
    std::unique_ptr<JobRun[]> _runs; // one per participant, the calling thread's first
    // The block's number (upper 32 bits), its job count (next 16), the next follow-up due (next 15)
    // and whether a thread is running it (bit 0). A follow-up is taken by setting bit 0 while the
    // number is still the block's, so a helper late to a block that is over takes nothing.
    alignas(64) std::atomic<std::uint64_t> _next{0};
    // Per job, the block it was last done for (upper 32 bits) and the participant that did it.
    alignas(64) std::array<std::atomic<std::uint64_t>, kMaxJobs> _done{};
    alignas(64) std::atomic<std::uint32_t> _generation{0}; // one more per block; the helpers wait for it
    std::atomic<int> _sleeping{0};
    std::atomic<bool> _stop{false};
};
} // namespace wf
