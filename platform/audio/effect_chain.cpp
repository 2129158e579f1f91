#include "platform/audio/effect_chain.h"

#include "platform/audio/effects/no_denormals.h"
#include "platform/audio/effects/reverb.h"

#include <algorithm>
#include <optional>

namespace wf
{
bool EffectChain::Add(std::unique_ptr<EffectUnit> unit)
{
    if (!unit || _count >= kMaxUnits) return false;
    if (_send == nullptr) _send = dynamic_cast<const Reverb*>(unit.get());
    if (_count > 0)
        _joinsNext[static_cast<std::size_t>(_count - 1)] =
            _units[static_cast<std::size_t>(_count - 1)]->Join(*unit);
    if (unit->FetchesAhead()) _fetching[static_cast<std::size_t>(_fetchingCount++)] = _count;
    _units[static_cast<std::size_t>(_count)] = std::move(unit);
    _wasEnabled[static_cast<std::size_t>(_count)] = false;
    _joinsNext[static_cast<std::size_t>(_count)] = false;
    ++_count;
    _allOff = false; // the new unit is looked at in the next block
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

bool EffectChain::SwitchedOn(int position) noexcept
{
    auto& unit = *_units[static_cast<std::size_t>(position)];
    const bool enabled = unit.IsEnabled();
    bool& was = _wasEnabled[static_cast<std::size_t>(position)];
    if (enabled && !was) unit.Reset();
    was = enabled;
    return enabled;
}

bool EffectChain::Process(float* interleaved, int frames, int channels, bool sounding) noexcept
{
    // Switched once for the whole chain, before its first unit runs (a chain with nothing on never
    // touches the processor's mode): each unit's own guard then does nothing.
    const std::uint32_t switches = EffectUnit::Switches();
    if (_allOff && switches == _allOffAt) return sounding;
    std::optional<NoDenormals> noDenormals;
    for (int i = 0; i < _fetchingCount; ++i)
        if (const auto& unit = *_units[static_cast<std::size_t>(_fetching[static_cast<std::size_t>(i)])];
            unit.IsEnabled())
            unit.FetchAhead(frames);
    for (int i = 0; i < _count; ++i)
    {
        auto& unit = *_units[static_cast<std::size_t>(i)];
        // Silence into a unit with nothing left to give: silence out, at no cost.
        if (!SwitchedOn(i) || (!sounding && !unit.Rings())) continue;
        if (!noDenormals) noDenormals.emplace();
        // A unit that runs the next one in the same pass does, when that one is on too.
        if (_joinsNext[static_cast<std::size_t>(i)] && SwitchedOn(i + 1))
        {
            unit.ProcessWith(*_units[static_cast<std::size_t>(i + 1)], interleaved, frames, channels);
            ++i;
        }
        else
            unit.Process(interleaved, frames, channels);
        sounding = true;
    }
    // Every unit was asked for its switch above, so what they were is what they are.
    _allOff = std::none_of(_wasEnabled.begin(), _wasEnabled.begin() + _count, [](bool on) { return on; });
    _allOffAt = switches;
    return sounding;
}
} // namespace wf
