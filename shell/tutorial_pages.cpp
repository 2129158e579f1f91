// The tutorial's screen templates: the prompt, the tour's pages (each a title, how it goes with a
// finger and with mouse and keys, and a try key that works the real control), the closing page and
// the two hints. The page table says what each try key does.
#include "core/groovebox_engine.h"
#include "core/screen_contract.h"
#include "platform/screen/button_view.h"
#include "platform/screen/image_view.h"
#include "platform/screen/screen_object.h"
#include "platform/screen/templates.h"
#include "platform/screen/text_view.h"
#include "platform/screen/theme.h"
#include "shell/tutorial.h"

#include <array>
#include <memory>
#include <string>

namespace wf
{
namespace
{
// One page of the tour: four texts that BuildTour draws, and the function its try key runs. The
// actions capture nothing, so they convert to plain function pointers and receive the tutorial
// they drive as an argument.
struct Page
{
    const char* title;
    const char* touch;
    const char* desktop;
    const char* tryLabel;
    void (*action)(Tutorial&);
};

// The order here is the order of the tour: entry 0 becomes the page whose name ends in 1.
// PageCount follows the array's size, but the 10 in the type has to follow the entries, since a
// shorter list would leave pages with null texts and a null action.
const std::array<Page, 10> kPages{{
    {"Steps make the beat", "Tap a step in the grid to switch it on, tap it again to switch it off.",
     "With a mouse, click the step.", "Kick on 1, 5, 9, 13",
     [](Tutorial& t)
     {
         // Steps count from 0, so the label's 1, 5, 9, 13 are 0, 4, 8, 12 here. PressDrumStep
         // flips a step, so pressing the key again switches the same four off.
         for (int step : {0, 4, 8, 12})
             t.PressDrumStep(0, step);
     }},
    {"Play and stop", "Play starts the beat from the first step, Stop ends it.",
     "On a keyboard, Space plays and stops.", "Play", [](Tutorial& t) { t.PLAY_FUNCTiON(); }},
    {"One row, one sound", "The second row is the snare. Its steps sound over the kick.",
     "Click the steps or use the key below.", "Snare on 5 and 13",
     [](Tutorial& t)
     {
         for (int step : {4, 12})
             t.PressDrumStep(1, step);
     }},
    {"Keep the time", "The third row is the hi-hat: every other step keeps the beat moving.",
     "Click the steps or use the key below.", "Hi-hat on every other step",
     [](Tutorial& t)
     {
         // Gives 0, 2, 4 up to 14, eight steps, whatever the pattern's length is at the moment.
         for (int step = 0; step < 16; step += 2)
             t.PressDrumStep(2, step);
     }},
    {"Longer patterns", "The + and - beside the step count lengthen or shorten the pattern by two steps.",
     "Left and right arrows turn the grid's pages when it is longer than the screen.", "Two more steps",
     [](Tutorial& t) { t.STEP_iNCREASE(); }},
    {"Effects", "FX opens the effects panel: filters, echo, distortion, chorus and reverb for each row.",
     "Click FX, or use the key below.", "Open effects", [](Tutorial& t) { t.FX_FUNCTiON(); }},
    {"Reverb", "In the panel choose a row, then switch its reverb on. The kick now rings in a room.",
     "Click the row and the reverb's ON key.", "Reverb on the kick", [](Tutorial& t) { t.REVERB_ON_OFFT(); }},
    {"Back to the grid", "FX again closes the panel; the effects keep playing.",
     "Click FX, or use the key below.", "Close effects", [](Tutorial& t) { t.FX_FUNCTiON(); }},
    {"Sets and leads",
     "The pads below hold four sets per group; tap one to edit it. Hold a lead pad to play the lead.",
     "Up and down arrows change the tempo. Hold A, S, D or F to play lead pads 1 to 4.", "Two more steps",
     [](Tutorial& t) { t.STEP_iNCREASE(); }},
    {"Your turn", "Stop ends the beat. The options panel brings this tour back at any time.",
     "Space stops too; Escape closes panels.", "Stop", [](Tutorial& t) { t.STOP_FUNCTiON(); }},
}};

TextView& Text(ScreenObject& parent, const std::string& name, const std::string& text, float x, float y,
               float w, float h, float size, juce::Colour colour)
{
    auto& label = parent.AddChild<TextView>(name, "", text);
    label.SetSize(size);
    label.SetColour(colour);
    label.SetJustification(juce::Justification::centredLeft);
    label.SetRect(x, y, w, h);
    return label;
}

// The key comes without an action. Tutorial finds it by name after placing the template and sets
// its onDown, so the name has to be one that Tutorial looks for.
ButtonView& KeyOn(ScreenObject& parent, std::string_view name, const std::string& label, float x, float y,
                  float w)
{
    auto& key = parent.AddChild<ButtonView>(std::string(name), "", label);
    key.SetColours(Theme::kRaised, Theme::kAccent.darker(0.2f));
    key.SetRect(x, y, w, 100);
    return key;
}

// A card over the screen that blocks what lies beneath it.
std::unique_ptr<ImageView> Card(std::string_view name, float x, float y, float w, float h)
{
    auto card = std::make_unique<ImageView>(std::string(name));
    card->SetColour(Theme::kSurface.withAlpha(0.97f));
    card->SetCornerRadius(28);
    card->SetBlocksInput(true);
    card->SetRect(x, y, w, h);
    return card;
}

std::unique_ptr<ScreenObject> BuildPrompt()
{
    auto card = Card(screen::kTutorialPrompt, 560, 300, 800, 420);
    Text(*card, "TutorialPromptTitle", "New to Wubforge?", 50, 40, 700, 80, 48, Theme::kText);
    Text(*card, "TutorialPromptText", "A short tour shows the grid, the pads and the effects, step by step.",
         50, 130, 700, 100, 30, Theme::kMutedText);
    // The two keys span 50 to 380 and 420 to 750, which leaves 50 free on either side of the 800
    // wide card.
    KeyOn(*card, screen::kTutorialYes, "Show me", 50, 280, 330);
    KeyOn(*card, screen::kTutorialNo, "Not now", 420, 280, 330);
    return card;
}

// Builds a root, one scene inside it and the pages inside the scene. Tutorial puts the closing
// note into the same scene, so it goes away together with the tour.
std::unique_ptr<ScreenObject> BuildTour()
{
    auto tour = std::make_unique<ScreenObject>(std::string(screen::kTutorialCanvas));
    auto& scene = tour->AddChild<ScreenObject>(std::string(screen::kTutorialScene));
    for (std::size_t i = 0; i < kPages.size(); ++i)
    {
        const Page& p = kPages[i];
        // Numbered from 1, as PageName in the tutorial does. If the two disagreed, SHOW_TUTORiAL
        // would log the page as missing and leave its keys without actions.
        auto& page =
            scene.AddChild<ImageView>(std::string(screen::kTutorialPagePrefix) + std::to_string(i + 1));
        page.SetColour(Theme::kSurface.withAlpha(0.97f));
        page.SetCornerRadius(28);
        page.SetBlocksInput(true);
        page.SetRect(460, 560, 1000, 480);
        Text(page, "Title", p.title, 40, 20, 920, 70, 42, Theme::kText);
        Text(page, "Touch", p.touch, 40, 100, 920, 90, 28, Theme::kText);
        Text(page, "Desktop", p.desktop, 40, 190, 920, 90, 28, Theme::kMutedText);
        // The key names repeat on every page. That works because SHOW_TUTORiAL searches for them
        // under one page at a time, not under the whole tour.
        KeyOn(page, screen::kTutorialTry, p.tryLabel, 40, 330, 440);
        // The last page has i = 9, and 10 < 10 is false, so it reads "Done". The key still calls
        // _TUTORiAL, which then has no page left and puts up the closing note.
        KeyOn(page, screen::kTutorialNext, i + 1 < kPages.size() ? "Next" : "Done", 520, 330, 200);
        KeyOn(page, screen::kTutorialClose, "Close", 760, 330, 200);
        // All pages share one rectangle and start hidden; _TUTORiAL shows one and hides the one
        // before. ShownPage depends on this, as it returns the first page it finds shown.
        page.SetShown(false);
    }
    return tour;
}

std::unique_ptr<ScreenObject> BuildNote(std::string_view name, const std::string& text, float x, float y)
{
    auto card = Card(name, x, y, 760, 120);
    // Undoes the blocking that Card sets. With both arguments false, neither the note nor its
    // children take mouse clicks, so the controls beneath stay usable while it lingers.
    card->SetBlocksInput(false);
    card->setInterceptsMouseClicks(false, false);
    Text(*card, "Text", text, 30, 10, 700, 100, 30, Theme::kText);
    return card;
}
} // namespace

// Defined beside the table because kPages is visible only here.
int Tutorial::PageCount()
{
    return static_cast<int>(kPages.size());
}

// A page outside the table does nothing. The lower bound matters for the cast too: -1 would turn
// into a huge index.
void RunTutorialPageAction(Tutorial& tutorial, int page)
{
    if (page >= 0 && page < Tutorial::PageCount()) kPages[static_cast<std::size_t>(page)].action(tutorial);
}

// Registers functions that build the objects, under the names Tutorial later passes to Place.
// Awake calls this, so the names are known before a prompt or tour is asked for.
void RegisterTutorialTemplates()
{
    auto& templates = Templates::Shared();
    templates.Register(std::string(screen::kTutorialPrompt), BuildPrompt);
    templates.Register(std::string(screen::kTutorialCanvas), BuildTour);
    templates.Register(
        std::string(screen::kTutorialEnd),
        [] { return BuildNote(screen::kTutorialEnd, "That is the tour. Have fun making beats!", 580, 600); });
    templates.Register(std::string(screen::kTutorialHint),
                       []
                       {
                           return BuildNote(screen::kTutorialHint,
                                            "Tap steps to change the beat; the options panel has the tour.",
                                            580, 160);
                       });
    // This hint covers y 300 to 420 and the first one 160 to 280, so they do not overlap while
    // both are up: this one comes after 4.4 s and the first stays for 8 s.
    templates.Register(std::string(screen::kTutorialStepsHint),
                       []
                       {
                           return BuildNote(screen::kTutorialStepsHint,
                                            "The + beside the step count makes the pattern longer.", 580,
                                            300);
                       });
}
} // namespace wf
