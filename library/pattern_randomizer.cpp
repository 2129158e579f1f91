/*
 * Rolls a ready-made rhythm into a row. RollRow reads the sound name from the voice's clip,
 * RollTableOf picks the table, DrawPattern picks the pattern number, and WriteRow copies the steps
 * into the model and the voice and recounts the pad. The random engine and the optional override
 * are the object's only state; WriteRow is static and uses neither.
 */
#include "library/pattern_randomizer.h"

#include "engine/sequencer.h"
#include "platform/audio/audio_clip.h"

#include <algorithm>

namespace wf
{
PatternRandomizer::PatternRandomizer() : _random(std::random_device{}()) {}

int PatternRandomizer::DrawPattern()
{
    // An override's result is clamped: 12 plays pattern 9 and -1 plays pattern 0.
    if (_draw) return std::clamp(_draw(), 0, BeatPatterns::kPatterns - 1);
    return std::uniform_int_distribution<int>(0, BeatPatterns::kPatterns - 1)(_random);
}

int PatternRandomizer::WriteRow(PatternModel& model, Group group, int row, const PatternTable& table,
                                int pattern, Sequencer* voice)
{
    // Checked before any index is cast to an unsigned type, where a negative one would become
    // huge.
    if (!IsPlaying(group) || row < 0 || row >= kRows || pattern < 0 || pattern >= BeatPatterns::kPatterns)
        return 0;
    const int set = model.CurrentSet(group);
    auto& steps = model.Steps(group)[static_cast<std::size_t>(set)][static_cast<std::size_t>(row)];
    const auto& rhythm = table[static_cast<std::size_t>(pattern)];
    // Keeps the loop within kSteps whatever the model holds; a count of 0 writes no step.
    const int shown = std::clamp(model.shownSteps, 0, kSteps);
    int setOn = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(shown); ++k)
    {
        const bool on = rhythm[k] == 1;
        steps[k] = on;
        setOn += on ? 1 : 0;
        // Each step is stored on its own with no ordering between them, so the audio thread may
        // briefly read new steps beside old ones.
        if (voice != nullptr) voice->sequence[k].store(on, std::memory_order_relaxed);
    }
    // Counted again rather than raised by the steps set on: steps that were on already, and steps
    // the roll switched off, must not leave the pad lit for an empty set.
    model.activity[static_cast<std::size_t>(PadOf(group, set))] = model.OnSteps(group, set);
    return setOn;
}

const PatternTable* RollTableOf(Group group, std::string_view soundName, bool wholeGroup)
{
    if (group == Group::Bass || group == Group::Samples) return &BeatPatterns::BassPatterns;
    if (group != Group::Drums) return nullptr;
    const std::optional<PatternKind> kind = DrumKindOf(soundName, wholeGroup);
    return kind ? &TableOf(*kind) : nullptr;
}

std::optional<int> PatternRandomizer::RollRow(PatternModel& model, Group group, int row, Sequencer* voice,
                                              bool wholeGroup)
{
    if (row < 0 || row >= kRows) return std::nullopt;
    std::string_view name;
    // Without a voice or clip the name stays empty: a drum row then matches no kind and is left
    // alone, while a bass or sample row still rolls.
    if (voice != nullptr && voice->clip != nullptr) name = voice->clip->Name();
    const PatternTable* table = RollTableOf(group, name, wholeGroup);
    // Returns before the draw, so a row that stays as it is uses up no random number and no call
    // of the override.
    if (table == nullptr) return std::nullopt;
    const int pattern = DrawPattern();
    WriteRow(model, group, row, *table, pattern, voice);
    return pattern;
}
} // namespace wf
