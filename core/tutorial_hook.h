// Who shows the tutorial when the controller offers it: the layout puts one of these on the
// controller's own object and sets what it calls (message thread).
#pragma once

#include "platform/frame/behaviour.h"

#include <functional>

namespace wf
{
class TutorialHook final : public Behaviour
{
  public:
    // Called when the controller offers the tutorial, 1.5 s after the main screen starts.
    std::function<void()> offer;
};
} // namespace wf
