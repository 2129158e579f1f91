#include "app/desktop_keys.h"

#include "app/grid_pager.h"
#include "app/main_screen_layout.h"
#include "core/groovebox_engine.h"
#include "core/screen_contract.h"
#include "platform/juce_pch.h"
#include "platform/screen/button_view.h"
#include "platform/screen/scroll_view.h"

namespace wf
{
namespace
{
GridPager* PagerOf(ScreenObject& mainScreen)
{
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
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey)
    {
        engine->SetTempoTo(engine->CURRENT_TEMPO + (key == juce::KeyPress::upKey ? 1 : -1));
        return true;
    }
    return false;
}

void HandleMainScreenBack(ScreenObject& mainScreen)
{
    GrooveboxEngine* engine = FindMainScreenParts(mainScreen).engine;
    if (engine != nullptr && !engine->CloseOpenPanel())
        engine->BackKeyDown();
}
} // namespace wf
