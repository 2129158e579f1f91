#include "platform/audio/effect_chain.h"

#include "platform/audio/effects/no_denormals.h"
#include "platform/audio/effects/reverb.h"

namespace wf
{
bool EffectChain::Add(std::unique_ptr<EffectUnit> unit)
{
    if (!unit || _count >= kMaxUnits)
        return false;
    if (_send == nullptr)
        _send = dynamic_cast<const Reverb*>(unit.get());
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

bool EffectChain::Process(float* interleaved, int frames, int channels, bool sounding) noexcept
{
    // Switched once for the whole chain: each unit's own guard then finds it on and leaves it be.
    const NoDenormals noDenormals;
    for (int i = 0; i < _count; ++i)
    {
        auto& unit = *_units[static_cast<std::size_t>(i)];
        const bool enabled = unit.IsEnabled();
        bool& was = _wasEnabled[static_cast<std::size_t>(i)];
        if (enabled && !was)
            unit.Reset();
        was = enabled;
        // Silence into a unit with nothing left to give: silence out, at no cost.
        if (!enabled || (!sounding && !unit.Rings()))
            continue;
        unit.Process(interleaved, frames, channels);
        sounding = true;
    }
    return sounding;
}
} // namespace wf
