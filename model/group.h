// The four instrument groups and the numberings the groovebox uses for them, converted here and only
// here: the grid handler's group numbers, the grid's playing-group numbers, pad indexes and effect-slot
// bases. Plain constants; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace wf
{
enum class Group
{
    Drums,
    Bass,
    Leads,
    Samples
};

inline constexpr int kSets = 4;
inline constexpr int kRows = 6;
inline constexpr int kSteps = 64;
inline constexpr int kPads = 16;
inline constexpr int kEffectSlots = 24;

inline constexpr std::array<Group, 4> kAllGroups{Group::Drums, Group::Bass, Group::Leads, Group::Samples};
// The groups whose patterns play from the grid (the leads are played live on their pads).
inline constexpr std::array<Group, 3> kPlayingGroups{Group::Drums, Group::Bass, Group::Samples};

// Position of a group in arrays over all four groups.
constexpr std::size_t IndexOf(Group group) { return static_cast<std::size_t>(group); }
constexpr bool IsPlaying(Group group) { return group != Group::Leads; }
// Position of a playing group in arrays over the three playing groups (drums 0, bass 1, samples 2).
constexpr std::size_t PlayingIndexOf(Group group) { return group == Group::Samples ? 2 : IndexOf(group); }

// Pads are numbered drum sets 0-3, bass 4-7, lead 8-11, sample 12-15.
constexpr int PadBase(Group group) { return static_cast<int>(IndexOf(group)) * kSets; }
constexpr int PadOf(Group group, int set) { return PadBase(group) + set; }
constexpr std::optional<Group> GroupOfPad(int pad)
{
    if (pad < 0 || pad >= kPads)
        return std::nullopt;
    return kAllGroups[static_cast<std::size_t>(pad / kSets)];
}
constexpr int SetOfPad(int pad) { return pad % kSets; }

// Effect slots are a row plus the group's base: drums 0, bass 6, leads 12, samples 18.
constexpr int EffectSlotBase(Group group) { return static_cast<int>(IndexOf(group)) * kRows; }
// The group a selection (a pad index, possibly out of range) edits: below 4 drums, below 8 bass,
// below 12 leads, anything else samples.
constexpr Group GroupOfSelection(int pad)
{
    return pad < 4 ? Group::Drums : pad < 8 ? Group::Bass : pad < 12 ? Group::Leads : Group::Samples;
}

// A group's name for logs and test names.
constexpr const char* NameOf(Group group)
{
    constexpr std::array<const char*, 4> names{"drums", "bass", "leads", "samples"};
    return names[IndexOf(group)];
}

// The grid handler's group numbers: 1 drums, 2 bass, 3 leads, 4 samples.
constexpr int GridNumberOf(Group group)
{
    constexpr std::array<int, 4> numbers{1, 2, 3, 4};
    return numbers[IndexOf(group)];
}
constexpr std::optional<Group> GroupOfGridNumber(int number)
{
    switch (number)
    {
    case 1: return Group::Drums;
    case 2: return Group::Bass;
    case 3: return Group::Leads;
    case 4: return Group::Samples;
    default: return std::nullopt;
    }
}

// The playing-group numbers of the grid (which group the grid edits): 1 drums, 2 bass, 3 samples.
constexpr int PlayingNumberOf(Group group) { return IsPlaying(group) ? static_cast<int>(PlayingIndexOf(group)) + 1 : 0; }
constexpr std::optional<Group> GroupOfPlayingNumber(int number)
{
    switch (number)
    {
    case 1: return Group::Drums;
    case 2: return Group::Bass;
    case 3: return Group::Samples;
    default: return std::nullopt;
    }
}
} // namespace wf
