// Showing the layout's looks on screen objects; the shown name is kept as a component property so
// tests and later panels can read what a light or pad shows.
#include "core/screen_image.h"

#include "platform/juce_pch.h"
#include "platform/screen/image_view.h"

#include <utility>
#include <vector>

namespace wf
{
namespace
{
const juce::Identifier kShownImage{"wfShownImage"};

// A look's name as the string the property holds, made once per look: the lights show another look
// every step, and a shared string costs no allocation.
juce::String LookName(const std::string& name)
{
    static std::vector<std::pair<std::string, juce::String>> names;
    for (const auto& [known, shared] : names)
        if (known == name) return shared;
    return names.emplace_back(name, juce::String(name)).second;
}
} // namespace

void ShowImage(ScreenObject* object, const ScreenImage& image)
{
    if (object == nullptr)
        return;
    if (image.apply)
        image.apply(*object);
    object->getProperties().set(kShownImage, LookName(image.name));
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
