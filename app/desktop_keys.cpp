/*
 * Turns desktop keys into engine calls and grid page moves for the main screen. Each handler looks
 * the engine up again from the screen it is given and does nothing without one. Pressing a lead
 * key marks its pad in a small record kept on the engine's owner; the key-state handler later
 * compares that record with the keys still down and lets go the pads whose key is up. The two
 * handlers share only that record.
 */
#include "app/desktop_keys.h"

#include "app/grid_pager.h"
#include "app/main_screen_layout.h"
#include "core/groovebox_engine.h"
#include "core/screen_contract.h"
#include "platform/juce_pch.h"
#include "platform/screen/button_view.h"
#include "platform/screen/scroll_view.h"

#include <array>

namespace wf
{
namespace
{
// The keys that hold lead pads 1-4, as a row under the left hand.
constexpr std::array<char, 4> kLeadKeys = {'a', 's', 'd', 'f'};

// Which lead pads the keyboard holds, so a key let go releases only what it pressed.
class HeldLeadKeys final : public Behaviour
{
public:
    std::array<bool, 4> held{};
};

// Created on first use and found again afterwards, so the press and release handlers see the same
// flags.
HeldLeadKeys& HeldKeysOf(GrooveboxEngine& engine)
{
    if (auto* keys = engine.Owner().GetComponent<HeldLeadKeys>())
        return *keys;
    return engine.Owner().AddComponent<HeldLeadKeys>();
}

GridPager* PagerOf(ScreenObject& mainScreen)
{
    // Null when the scroll view or its pager is absent; the arrow keys then move nothing but still
    // count as handled.
    ScreenObject* view = mainScreen.FindByName(screen::kGridScroll);
    return view != nullptr ? view->GetComponent<GridPager>() : nullptr;
}
} // namespace

bool HandleMainScreenKey(ScreenObject& mainScreen, const juce::KeyPress& key)
{
    GrooveboxEngine* engine = FindMainScreenParts(mainScreen).engine;
    if (engine == nullptr)
        return false;
    if (key == juce::KeyPress::spaceKey)
    {
        // Through the real control, so the key and a tap can never disagree.
        if (auto* play = dynamic_cast<ButtonView*>(mainScreen.FindByName(screen::kPlayButton)))
            play->Click();
        return true;
    }
    if (key == juce::KeyPress::leftKey || key == juce::KeyPress::rightKey)
    {
        if (GridPager* pager = PagerOf(mainScreen))
            pager->MovePage(key == juce::KeyPress::rightKey ? 1 : -1);
        return true;
    }
    const juce::juce_wchar typed = key.getTextCharacter() != 0 ? key.getTextCharacter() : key.getKeyCode();
    // The cast keeps only the low byte, so the test below also needs typed < 128: U+0161 would
    // otherwise shrink to 0x61 and play pad 1 as 'a'.
    const auto character = static_cast<char>(juce::CharacterFunctions::toLowerCase(typed));
    for (std::size_t pad = 0; pad < kLeadKeys.size(); ++pad)
        if (typed < 128 && character == kLeadKeys[pad] && !key.getModifiers().isCommandDown() && !key.getModifiers().isCtrlDown())
        {
            // The key repeats while held; the controller ignores a press of a pad already playing.
            HeldKeysOf(*engine).held[pad] = true;
            engine->PlayLeadDown(static_cast<int>(pad), static_cast<int>(pad));
            return true;
        }
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey)
    {
        engine->SetTempoTo(engine->CURRENT_TEMPO + (key == juce::KeyPress::upKey ? 1 : -1));
        return true;
    }
    return false;
}

bool HandleMainScreenKeyState(ScreenObject& stage, const std::function<bool(int keyCode)>& isDown)
{
    GrooveboxEngine* engine = FindMainScreenParts(stage).engine;
    if (engine == nullptr)
        return false;
    const auto down = [&isDown](char c) {
        // A letter is tried under both its codes, for example 115 and 83 for 's', and counts as
        // down if either is.
        const int codes[2] = {c, c - 'a' + 'A'};
        for (int code : codes)
            if (isDown ? isDown(code) : juce::KeyPress::isKeyCurrentlyDown(code))
                return true;
        return false;
    };
    bool released = false;
    HeldLeadKeys& keys = HeldKeysOf(*engine);
    // Pads held by the mouse or MIDI have no flag here, so they are left alone.
    for (std::size_t pad = 0; pad < kLeadKeys.size(); ++pad)
        if (keys.held[pad] && !down(kLeadKeys[pad]))
        {
            keys.held[pad] = false;
            engine->PlayLeadUp(static_cast<int>(pad));
            released = true;
        }
    return released;
}

void HandleMainScreenBack(ScreenObject& mainScreen)
{
    GrooveboxEngine* engine = FindMainScreenParts(mainScreen).engine;
    // The engine's back key runs only when no panel was there to close, so one press does one
    // thing.
    if (engine != nullptr && !engine->CloseOpenPanel())
        engine->BackKeyDown();
}
} // namespace wf
