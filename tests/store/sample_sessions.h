// Sessions for the store tests: a full beat whose every value differs from the defaults and from the
// values of another seed, so a value that goes missing or lands in the wrong place shows. Test thread.
#pragma once

#include "fx/effect_parameters.h"
#include "library/sound_catalog.h"
#include "store/session.h"

#include <cmath>

namespace wf::test
{
// Every step of every set has a value (hidden steps beyond the step counts included), every effect
// value lies inside its range but off its default, every name is a catalog name.
inline Session FullSession(int seed = 1)
{
    Session s;
    for (Group group : kPlayingGroups)
    {
        const int g = static_cast<int>(PlayingIndexOf(group));
        for (int t = 0; t < kSets; ++t)
            for (int r = 0; r < kRows; ++r)
                for (int k = 0; k < kSteps; ++k)
                    s.Steps(group)[t][r][k] = (k * 7 + r * 3 + t * 5 + g * 11 + seed) % 4 == 0;
        s.CurrentSet(group) = (seed + g) % kSets;
        const auto& catalog = group == Group::Drums
                                  ? std::span<const std::string_view>(BeatAudioClipList::SOUNDS)
                                  : std::span<const std::string_view>(AudioClipList::SOUNDS);
        for (int r = 0; r < kRows; ++r)
            s.Sound(group, r) =
                std::string(catalog[static_cast<std::size_t>(seed * 13 + g * 7 + r * 5) % catalog.size()]);
    }
    for (int slot = 0; slot < kEffectSlots; ++slot)
        for (const EffectParameter& p : kEffectParameters)
        {
            float value = 0.0f;
            if (p.kind == ValueKind::Switch)
                value = (slot + seed) % 2 == 0 ? 1.0f : 0.0f;
            else
            {
                const float fraction = static_cast<float>((slot * 5 + seed * 3) % 17 + 1) / 19.0f;
                value = p.minimum + (p.maximum - p.minimum) * fraction;
                if (p.kind == ValueKind::Int) value = std::floor(value);
            }
            StoreValue(s.effects, p, slot, value);
        }
    s.effects.STEREO_PAN_VALUES[EffectSlots::kLeadPanEntry] = seed % 2 == 0 ? 0.25f : -0.75f;
    for (int pad = 0; pad < kPads; ++pad)
        s.padStepCounts[static_cast<std::size_t>(pad)] = 2 + 2 * ((pad * 3 + seed) % 32);
    s.currentPad = PadOf(Group::Bass, s.CurrentSet(Group::Bass));
    s.lastStepCount = s.padStepCounts[static_cast<std::size_t>(s.currentPad)];
    s.volumes = {(seed + 1) % 17, (seed + 5) % 17, (seed + 9) % 17, (seed + 13) % 17};
    s.tempo = 10 + 10 * (seed % 24);
    return s;
}
} // namespace wf::test
