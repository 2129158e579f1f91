// Shared pieces of the recipe table.
#include "tools/soundbank/recipes.h"

namespace wf::bank
{
// Wraps FluidSynth renders in short calls for recipes and joins the three recipe tables into one.
// Kit plays on bank 128 and Play on bank 0.
Sound Studio::Kit(int kit, int key, int velocity, double seconds) const
{
    return RenderFluid(soundFont, {128, kit, {{0.0, key, velocity, 0.05}}}, seconds);
}

Sound Studio::Play(int program, std::vector<FluidNote> notes, double seconds, double cents) const
{
    return RenderFluid(soundFont, {0, program, std::move(notes), cents}, seconds);
}

std::vector<FluidNote> Chord(std::initializer_list<int> keys, double start, int velocity, double hold)
{
    std::vector<FluidNote> notes;
    for (int k : keys)
        notes.push_back({start, k, velocity, hold});
    return notes;
}

std::vector<Recipe> BankRecipes()
{
    auto all = DrumRecipes();
    // Bass recipes follow the drums and leads come last; each is moved out of a temporary vector
    // that lives until its loop ends.
    for (auto* part : {&BassRecipes, &LeadRecipes})
        for (auto& recipe : (*part)())
            all.push_back(std::move(recipe));
    return all;
}
} // namespace wf::bank
