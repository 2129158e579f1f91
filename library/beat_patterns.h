// The randomizer's ready-made rhythms: ten 16-step patterns per kind of row, each repeated to 64 steps,
// and the kind of a drum row guessed from the name of its sound. Constant data; any thread.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace wf
{
// [pattern 0-9][step 0-63], every entry 0 or 1; entry [p][k] equals [p][k mod 16].
using PatternTable = std::array<std::array<int, 64>, 10>;

struct BeatPatterns
{
    static constexpr int kPatterns = 10;
    static const PatternTable KickPatterns;
    static const PatternTable SnarePatterns;
    static const PatternTable HighHatPatterns;
    // Same rhythms as the kick table: rim shots and bass lines play on the kick's places.
    static const PatternTable RimShotPatterns;
    static const PatternTable BassPatterns;
};

enum class PatternKind
{
    Kick,
    Snare,
    HighHat
};

// The table of a drum row by the words in its sound's name (any case): "kick" or "drum" a kick,
// "snare" a snare, "hh" a high-hat; "tom" and "cymbal" roll as a kick when the whole group rolls and
// as a snare when the row rolls alone; nothing for any other name (the row keeps its pattern).
std::optional<PatternKind> DrumKindOf(std::string_view soundName, bool wholeGroup);
const PatternTable& TableOf(PatternKind kind);
} // namespace wf
