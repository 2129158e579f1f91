#include "platform/audio/cpu_features.h"

namespace wf
{
#if defined(__x86_64__) || defined(__i386__)
bool HasAvx2() noexcept
{
    static const bool has = []
    {
        __builtin_cpu_init(); // this may run before the runtime's own start-up code
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

bool HasAvx2Fma() noexcept
{
    static const bool has = HasAvx2() && __builtin_cpu_supports("fma") != 0;
    return has;
}
#endif
} // namespace wf
