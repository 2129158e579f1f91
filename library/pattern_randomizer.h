// The pattern randomizer: rolls one of the ten ready-made rhythms of a row's kind into a row of the
// current set of its group, and into the row voice's own pattern, so the roll is heard from the next
// step. Message thread; the voice reads its pattern on the audio thread (single atomic steps).
#pragma once

#include "library/beat_patterns.h"
#include "model/pattern_model.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>

namespace wf
{
class Sequencer;

class PatternRandomizer
{
  public:
    // Seeded from the device's random source.
    PatternRandomizer();
    explicit PatternRandomizer(std::uint32_t seed) : _random(seed) {}

    // A pattern number drawn uniformly from 0 to 9 (or from the override).
    int DrawPattern();
    // Replaces the draw (a test's fixed rolls); an empty function draws at random again.
    void SetDraw(std::function<int()> draw) { _draw = std::move(draw); }

    // Writes pattern `pattern` of `table` into steps 0 .. shownSteps − 1 of `row` of the group's
    // current set and of `voice` (when given); later steps keep their values. The set's pad then
    // shows its real count of on-steps. Returns the number of steps the roll set on.
    static int WriteRow(PatternModel& model, Group group, int row, const PatternTable& table, int pattern,
                        Sequencer* voice);
    // Draws and writes a row: drum rows take their table from the sound's name (a name of no kind
    // leaves the row as it is, giving nothing); bass and sample rows take the bass table. `wholeGroup`
    // tells the guess whether the whole group rolls. The drawn pattern, or nothing when the row stayed.
    std::optional<int> RollRow(PatternModel& model, Group group, int row, Sequencer* voice, bool wholeGroup);

  private:
    std::mt19937 _random;
    std::function<int()> _draw;
};

// The table a row rolls from: drum rows by their sound's name, bass and sample rows the bass table;
// null for a drum sound of no kind and for the leads.
const PatternTable* RollTableOf(Group group, std::string_view soundName, bool wholeGroup);
} // namespace wf
