// The looks the screen layout gives the controller ("Led_On", "Pad_Active", "LBtn_ON", ...) and how the
// controller puts one on a screen object (message thread only).
#pragma once

#include <functional>
#include <string>

namespace wf
{
class ScreenObject;

// One named look of an image or button. The layout fills `apply` with its drawing choices; the
// controller only ever shows a look by its field, so the two agree on names, not on pixels.
struct ScreenImage
{
    std::string name;
    std::function<void(ScreenObject&)> apply;
};

// A colour as red, green, blue, alpha in 0 to 1.
struct ScreenColour
{
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const ScreenColour&) const = default;
};

// Shows image on object (runs its apply, records its name on the object); a null object is skipped.
void ShowImage(ScreenObject* object, const ScreenImage& image);
// The name of the look shown last on object through ShowImage; empty when none.
std::string ShownImage(const ScreenObject& object);
// Paints an image widget in a plain colour (indicators); a null or non-image object is skipped.
void ShowColour(ScreenObject* object, ScreenColour colour);
} // namespace wf
