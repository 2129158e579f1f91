// The helpers of a block: every job runs once, each follow-up runs on the calling thread after its
// own job and in the jobs' order, block after block, with or without helpers, even when the helpers
// share one core; jobs see the calling thread's floating-point mode.
#include "platform/audio/render_workers.h"

#include <array>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace wf
{
namespace
{
// One block's record: what each job left, and the order and thread of the follow-ups.
struct BlockRecord
{
    int block = 0;
    std::array<int, RenderWorkers::kMaxJobs> made{};
    std::array<unsigned, RenderWorkers::kMaxJobs> mode{};
    std::vector<int> order;
    std::thread::id caller;
    bool followedOnCaller = true;
    bool followedAfterJob = true;
};

void MakeJob(void* context, int index) noexcept
{
    auto& record = *static_cast<BlockRecord*>(context);
    record.made[static_cast<std::size_t>(index)] += record.block;
#if defined(__x86_64__)
    record.mode[static_cast<std::size_t>(index)] = _mm_getcsr();
#endif
}

void FollowUp(void* context, int index) noexcept
{
    auto& record = *static_cast<BlockRecord*>(context);
    record.followedOnCaller = record.followedOnCaller && std::this_thread::get_id() == record.caller;
    record.followedAfterJob =
        record.followedAfterJob && record.made[static_cast<std::size_t>(index)] == record.block;
    record.order.push_back(index);
}

// Runs `blocks` blocks of varied job counts and checks every job ran once and every follow-up came on
// the calling thread, in order, after its job.
void RunBlocks(RenderWorkers& workers, int blocks)
{
    for (int block = 1; block <= blocks; ++block)
    {
        // Job counts from one to the most, and now and then a pause long enough for helpers to sleep.
        const int count = block % 7 == 0 ? RenderWorkers::kMaxJobs : 1 + block % 23;
        if (block % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        BlockRecord record;
        record.block = block;
        record.caller = std::this_thread::get_id();
        record.order.reserve(static_cast<std::size_t>(count));
        workers.Run(count, &MakeJob, &FollowUp, &record);
        ASSERT_EQ(record.order.size(), static_cast<std::size_t>(count)) << "block " << block;
        for (int i = 0; i < count; ++i)
        {
            ASSERT_EQ(record.order[static_cast<std::size_t>(i)], i) << "block " << block;
            ASSERT_EQ(record.made[static_cast<std::size_t>(i)], block) << "job " << i << " ran once";
        }
        ASSERT_TRUE(record.followedOnCaller);
        ASSERT_TRUE(record.followedAfterJob);
    }
}

class RenderWorkersHelpers : public ::testing::TestWithParam<int>
{
};

TEST_P(RenderWorkersHelpers, RunEveryJobOnceAndFollowEachUpInOrder)
{
    RenderWorkers workers(GetParam());
    EXPECT_EQ(workers.Helpers(), GetParam());
    RunBlocks(workers, 400);
}

#if defined(__linux__)
// Helpers that share the calling thread's one core are put aside by the system at any moment: every
// block must still end, in order.
TEST(RenderWorkers, BlocksEndWhenAllThreadsShareOneCore)
{
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &before))
        {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    {
        RenderWorkers workers(4); // made after the change, so the helpers share the core too
        RunBlocks(workers, 150);
    }
    sched_setaffinity(0, sizeof before, &before);
}
#endif

INSTANTIATE_TEST_SUITE_P(Helpers, RenderWorkersHelpers, ::testing::Values(0, 1, 3, 7),
                         [](const auto& info) { return std::to_string(info.param) + "Helpers"; });

#if defined(__x86_64__)
TEST(RenderWorkers, JobsRoundAsTheCallingThreadDoes)
{
    RenderWorkers workers(3);
    const unsigned saved = _mm_getcsr();
    const unsigned flushing = saved | 0x8040u; // flush to zero, denormals as zero
    _mm_setcsr(flushing);
    BlockRecord record;
    record.block = 1;
    record.caller = std::this_thread::get_id();
    workers.Run(64, &MakeJob, &FollowUp, &record);
    _mm_setcsr(saved);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(record.mode[static_cast<std::size_t>(i)], flushing) << "job " << i;
}
#endif

TEST(RenderWorkers, UsableCoresAreAtLeastOne)
{
    EXPECT_GE(UsableCores(), 1);
}
} // namespace
} // namespace wf
