// The per-row effect settings of every group: parallel arrays indexed by effect slot (a row plus its
// group's base: drums 0, bass 6, leads 12, samples 18; entry 24 exists and is never used), and the one
// stereo pan value, kept in entry 11 of its array. The four sets of a group share its slots.
// Plain data; the controller stores here first, then pushes to the voices. Message thread only.
#pragma once

#include <array>
#include <cstddef>

namespace wf
{
struct EffectSlots
{
    static constexpr std::size_t kSize = 25;
    // The entry of STEREO_PAN_VALUES that holds the pan (the lead pan).
    static constexpr std::size_t kLeadPanEntry = 11;

    std::array<float, kSize> PiTCH_VALUES{};
    std::array<float, 16> STEREO_PAN_VALUES{};
    std::array<bool, kSize> HiGHPASS_ON_VALUES{};
    std::array<int, kSize> HiGHPASS_CUTOFF_VALUES{};
    std::array<float, kSize> HiGHPASS_RES_VALUES{};
    std::array<bool, kSize> LOWPASS_ON_VALUES{};
    std::array<int, kSize> LOWPASS_CUTOFF_VALUES{};
    std::array<float, kSize> LOWPASS_RES_VALUES{};
    std::array<bool, kSize> DiSTORTiON_ON_VALUES{};
    std::array<float, kSize> DiSTORTiON_LEVEL_VALUES{};
    std::array<bool, kSize> REVERB_ON_VALUES{};
    std::array<int, kSize> REVERB_LEVEL_VALUES{};
    std::array<bool, kSize> ECHO_ON_VALUES{};
    std::array<int, kSize> ECHO_DELAY_VALUES{};
    std::array<float, kSize> ECHO_DECAY_RATiO_VALUES{};
    std::array<float, kSize> ECHO_WETMiX_VALUES{};
    std::array<float, kSize> ECHO_DRYMiX_VALUES{};
    std::array<bool, kSize> CHORUS_ON_VALUES{};
    std::array<float, kSize> CHORUS_DELAY_VALUES{};
    std::array<float, kSize> CHORUS_RATE_VALUES{};
    std::array<float, kSize> CHORUS_DEPTH_VALUES{};

    // Writes every parameter's default into slots 0-23; switches stay off, the pan stays centred.
    void InstallDefaults();
};
} // namespace wf
