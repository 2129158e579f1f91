#include "platform/screen/canvas_group.h"

#include "platform/juce_pch.h"
#include "platform/screen/screen_object.h"

namespace wf
{
void CanvasGroup::SetOpacity(float opacity)
{
    _opacity = juce::jlimit(0.0f, 1.0f, opacity);
    Apply();
}

void CanvasGroup::SetBlocksInput(bool blocks)
{
    _blocks = blocks;
    Apply();
}

void CanvasGroup::Apply()
{
    ScreenObject& owner = Owner();
    owner.setAlpha(_opacity);
    // A faded-out cover must not swallow the taps meant for what it no longer hides.
    const bool takesInput = _blocks && _opacity > 0.0f;
    bool self = false, children = false;
    owner.getInterceptsMouseClicks(self, children);
    owner.setInterceptsMouseClicks(self && takesInput, takesInput);
    (void)children;
}
} // namespace wf
