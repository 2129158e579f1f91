/*
 * Builds the rhythm tables from short text patterns and chooses one for a drum sound. Repeat
 * parses each string and tiles it over 64 steps while the program's statics are initialised; after
 * that the tables are only read. DrumKindOf finds a kind from words in a sound's name, and TableOf
 * turns that kind into a reference to a shared table.
 */
#include "library/beat_patterns.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace wf
{
namespace
{
// Ten 16-step patterns written as four groups of four steps, 1 = step on.
using Bars = std::array<std::string_view, BeatPatterns::kPatterns>;

// The first pattern here is on at steps 0 and 4, so once repeated it also sounds at 16 and 20, 32
// and 36, 48 and 52.
constexpr Bars kKick{"1000 1000 0000 0000", "1000 0001 0001 0000", "0010 1000 0001 0100",
                     "1000 0000 1000 0010", "1000 1001 0000 1000", "1000 0001 0010 1000",
                     "1010 0010 1001 0000", "1001 0000 1001 0100", "1000 0010 0010 0000",
                     "1001 0000 0101 0000"};
constexpr Bars kSnare{"0000 1000 0000 1000", "0001 0001 0001 0100", "0000 1000 0001 0101",
                      "0000 0000 1000 0000", "0000 1000 0010 1011", "0001 0001 0000 1000",
                      "0000 1001 0100 1000", "0000 1001 0011 0100", "0000 1000 0001 0000",
                      "0000 1000 1010 0011"};
constexpr Bars kHighHat{"0010 0010 0010 0010", "1010 1010 1010 1010", "0010 0011 0010 0011",
                        "1111 1111 1111 1111", "0001 0010 0001 0010", "0110 0110 0110 0110",
                        "1001 0010 0001 0010", "0010 0010 0011 0010", "0101 0101 0101 0101",
                        "0010 0101 0010 0011"};

PatternTable Repeat(const Bars& bars)
{
    PatternTable table{};
    for (std::size_t p = 0; p < bars.size(); ++p)
    {
        std::array<int, 16> steps{};
        std::size_t k = 0;
        // The spaces are for reading only and are skipped. A string may hold at most sixteen
        // digits, since k has no bound of its own; with fewer, the remaining steps stay off.
        for (char c : bars[p])
            if (c == '0' || c == '1') steps[k++] = c - '0';
        for (std::size_t step = 0; step < 64; ++step)
            table[p][step] = steps[step % 16];
    }
    return table;
}

// Case-sensitive, so the caller lowers the text first and passes the word in lower case.
bool Contains(const std::string& text, std::string_view word)
{
    return text.find(word) != std::string::npos;
}
} // namespace

// Filled at run time by Repeat, so another source file's static initialiser must not count on
// finding these tables ready.
const PatternTable BeatPatterns::KickPatterns = Repeat(kKick);
const PatternTable BeatPatterns::SnarePatterns = Repeat(kSnare);
const PatternTable BeatPatterns::HighHatPatterns = Repeat(kHighHat);
// Built from the kick strings again, so an edit to kKick changes the kick, rim shot and bass
// rhythms together.
const PatternTable BeatPatterns::RimShotPatterns = Repeat(kKick);
const PatternTable BeatPatterns::BassPatterns = Repeat(kKick);

std::optional<PatternKind> DrumKindOf(std::string_view soundName, bool wholeGroup)
{
    std::string name(soundName);
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values, which a plain char can hold for non-ASCII text.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The first match wins and may lie inside a longer word: "KicknBass" is a kick, and so would
    // be a name with both "kick" and "snare".
    if (Contains(name, "kick") || Contains(name, "drum")) return PatternKind::Kick;
    if (Contains(name, "snare")) return PatternKind::Snare;
    if (Contains(name, "hh")) return PatternKind::HighHat;
    if (Contains(name, "tom") || Contains(name, "cymbal"))
        return wholeGroup ? PatternKind::Kick : PatternKind::Snare;
    // Names such as "Rim Shot 5" or "FX 1" hold none of the words and end here.
    return std::nullopt;
}

const PatternTable& TableOf(PatternKind kind)
{
    switch (kind)
    {
    case PatternKind::Snare:
        return BeatPatterns::SnarePatterns;
    case PatternKind::HighHat:
        return BeatPatterns::HighHatPatterns;
    default:
        return BeatPatterns::KickPatterns;
    }
}
} // namespace wf
