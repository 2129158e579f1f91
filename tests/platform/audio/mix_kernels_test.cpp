// The mix sums give exactly the plain one-value-at-a-time result, for every length and alignment
// (the vector paths and their tails must neither miss nor overrun a value).
#include "platform/audio/mix_kernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace wf
{
namespace
{
std::vector<float> Values(std::size_t count, float seed)
{
    std::vector<float> v(count);
    for (std::size_t i = 0; i < count; ++i)
        v[i] = seed * static_cast<float>(i % 7) - 0.37f * static_cast<float>(i % 5) + 1e-7f * static_cast<float>(i);
    return v;
}

TEST(MixKernels, MatchThePlainSumForEveryLengthAndAlignment)
{
    constexpr int kGuard = 4; // values either side that must stay untouched
    for (int offset = 0; offset < 8; ++offset)
        for (int count = 0; count <= 37; ++count)
            for (const float gain : {1.0f, 0.3f, -2.5f})
            {
                const auto size = static_cast<std::size_t>(offset + count + 2 * kGuard);
                const auto source = Values(size, 0.11f);
                auto dest = Values(size, -0.23f);
                auto expected = dest;
                const std::size_t first = static_cast<std::size_t>(offset + kGuard);
                for (std::size_t i = first; i < first + static_cast<std::size_t>(count); ++i)
                    expected[i] += source[i] * gain;
                if (gain == 1.0f)
                    AddInto(dest.data() + first, source.data() + first, count);
                else
                    AddScaledInto(dest.data() + first, source.data() + first, gain, count);
                ASSERT_EQ(std::memcmp(dest.data(), expected.data(), size * sizeof(float)), 0)
                    << "offset " << offset << ", count " << count << ", gain " << gain;
            }
}
} // namespace
} // namespace wf
