#include "platform/audio/effect_chain.h"

namespace wf
{
bool EffectChain::Add(std::unique_ptr<EffectUnit> unit)
{
    if (!unit || _count >= kMaxUnits)
        return false;
    _units[static_cast<std::size_t>(_count)] = std::move(unit);
    _wasEnabled[static_cast<std::size_t>(_count)] = false;
    ++_count;
    return true;
}

void EffectChain::Prepare(double sampleRate, int channels, int maxFrames)
{
    for (int i = 0; i < _count; ++i)
        _units[static_cast<std::size_t>(i)]->Prepare(sampleRate, channels, maxFrames);
}

EffectUnit* EffectChain::At(int position) const
{
    return position >= 0 && position < _count ? _units[static_cast<std::size_t>(position)].get() : nullptr;
}

void EffectChain::Process(float* interleaved, int frames, int channels) noexcept
{
    for (int i = 0; i < _count; ++i)
    {
        auto& unit = *_units[static_cast<std::size_t>(i)];
        const bool enabled = unit.IsEnabled();
        bool& was = _wasEnabled[static_cast<std::size_t>(i)];
        if (enabled && !was)
            unit.Reset();
        was = enabled;
        if (enabled)
            unit.Process(interleaved, frames, channels);
    }
}
} // namespace wf
