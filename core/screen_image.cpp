// Showing the layout's looks on screen objects; the shown name is kept as a component property so
// tests and later panels can read what a light or pad shows.
#include "core/screen_image.h"

#include "platform/juce_pch.h"
#include "platform/screen/image_view.h"

namespace wf
{
namespace
{
const juce::Identifier kShownImage{"wfShownImage"};
}

void ShowImage(ScreenObject* object, const ScreenImage& image)
{
    if (object == nullptr)
        return;
    if (image.apply)
        image.apply(*object);
    // The lights show a look every step: the name is written (a string made) only when it changes.
    juce::NamedValueSet& properties = object->getProperties();
    if (const juce::var* shown = properties.getVarPointer(kShownImage);
        shown == nullptr || !shown->isString() || shown->toString() != image.name.c_str())
        properties.set(kShownImage, juce::String(image.name));
}

std::string ShownImage(const ScreenObject& object)
{
    return object.getProperties()[kShownImage].toString().toStdString();
}

void ShowColour(ScreenObject* object, ScreenColour colour)
{
    if (auto* image = dynamic_cast<ImageView*>(object))
        image->SetColour(juce::Colour::fromFloatRGBA(colour.r, colour.g, colour.b, colour.a));
}
} // namespace wf
