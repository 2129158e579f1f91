// The effects panel of the main screen: the "FX" overlay over the step grid with its title, the six
// row buttons, one card per effect with its ON button and big vertical sliders with readouts, drawn
// in the colour of the group being edited (message thread only).
#pragma once

namespace wf
{
class GrooveboxEngine;
class ScreenObject;

// Builds the panel, hidden, under root.
void BuildEffectsPanel(ScreenObject& root);
// Binds the ON buttons and the close key to the controller and makes the panel follow its group.
void BindEffectsPanel(ScreenObject& root, GrooveboxEngine& engine);
} // namespace wf
