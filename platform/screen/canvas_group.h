// Canvas group: the opacity of an object and everything beneath it; at 0 it also lets pointers
// through (message thread).
#pragma once

#include "platform/frame/behaviour.h"

namespace wf
{
class CanvasGroup : public Behaviour
{
public:
    float Opacity() const { return _opacity; }
    // Opacity 0..1 (clamped).
    void SetOpacity(float opacity);
    // Whether the group takes pointer input while visible at all (default true).
    void SetBlocksInput(bool blocks);

protected:
    void Awake() override { Apply(); }

private:
    void Apply();
    float _opacity = 1.0f;
    bool _blocks = true;
};
} // namespace wf
