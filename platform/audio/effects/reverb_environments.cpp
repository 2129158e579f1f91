/*
 * Converts the EFX preset macros once into ReverbValues and answers lookups by environment from
 * two constant tables. Both lookups share one index check, so a value outside the enum gives the
 * name and the values of the same room.
 */
#include "platform/audio/effects/reverb_environments.h"

#include <AL/efx-presets.h>
#include <array>

namespace wf
{
namespace
{
struct Row
{
    std::string_view name;
    EFXEAXREVERBPROPERTIES values;
};

// In the order of ReverbEnvironment.
const std::array<Row, kReverbEnvironmentCount> kRows = {{
    {"Dizzy", EFX_REVERB_PRESET_DIZZY},
    {"Drugged", EFX_REVERB_PRESET_DRUGGED},
    {"Hallway", EFX_REVERB_PRESET_HALLWAY},
    {"Sewer pipe", EFX_REVERB_PRESET_SEWERPIPE},
    {"Stone room", EFX_REVERB_PRESET_STONEROOM},
    {"Psychotic", EFX_REVERB_PRESET_PSYCHOTIC},
    {"Bathroom", EFX_REVERB_PRESET_BATHROOM},
}};

// The initialisers go by position and must follow the field order of ReverbValues: nearly all are
// floats, so a swapped pair would still compile.
ReverbValues FromTable(const EFXEAXREVERBPROPERTIES& p)
{
    return {p.flDensity,
            p.flDiffusion,
            p.flGain,
            p.flGainHF,
            p.flGainLF,
            p.flDecayTime,
            p.flDecayHFRatio,
            p.flDecayLFRatio,
            p.flReflectionsGain,
            p.flReflectionsDelay,
            p.flLateReverbGain,
            p.flLateReverbDelay,
            p.flEchoTime,
            p.flEchoDepth,
            p.flModulationTime,
            p.flModulationDepth,
            p.flAirAbsorptionGainHF,
            p.flHFReference,
            p.flLFReference,
            p.iDecayHFLimit != 0};
}

// Filled position by position from kRows, so one index picks the same room in both tables.
const std::array<ReverbValues, kReverbEnvironmentCount> kValues = []
{
    std::array<ReverbValues, kReverbEnvironmentCount> values{};
    for (std::size_t i = 0; i < kRows.size(); ++i)
        values[i] = FromTable(kRows[i].values);
    return values;
}();

// The enum's fixed int type can hold any int: -1 or 7 fails the range check and gives 3, Sewer
// pipe.
std::size_t IndexOf(ReverbEnvironment environment) noexcept
{
    const auto index = static_cast<int>(environment);
    return index >= 0 && index < kReverbEnvironmentCount
               ? static_cast<std::size_t>(index)
               : static_cast<std::size_t>(ReverbEnvironment::SewerPipe);
}
} // namespace

// The reference points into kValues, so callers may keep it without copying.
const ReverbValues& ReverbEnvironmentValues(ReverbEnvironment environment) noexcept
{
    return kValues[IndexOf(environment)];
}

std::string_view ReverbEnvironmentName(ReverbEnvironment environment) noexcept
{
    return kRows[IndexOf(environment)].name;
}
} // namespace wf
