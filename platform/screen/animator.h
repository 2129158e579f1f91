// Animator: named boolean flags; a panel bound to a flag slides or fades in while the flag is
// true and out while it is false, frame by frame (message thread).
//
//   auto& anim = panel.AddComponent<Animator>();
//   anim.Bind("ON", panel, Animator::Motion::SlideUp, 0.25);
//   anim.SetBool("ON", true);   // the panel shows and slides up over 0.25 s of scaled time
#pragma once

#include "platform/frame/behaviour.h"

#include <map>
#include <string>
#include <vector>

namespace wf
{
class Animator : public Behaviour
{
public:
    enum class Motion
    {
        Show,      // shows or hides at once
        Fade,      // opacity 0 .. 1
        SlideUp,   // enters from below its place
        SlideDown, // enters from above
        SlideLeft, // enters from the right
        SlideRight // enters from the left
    };

    // Sets a flag; a bound panel starts moving towards its new state.
    void SetBool(const std::string& flag, bool value);
    // A flag's value; false for one never set.
    bool GetBool(const std::string& flag) const;
    // Binds target to flag; it jumps to the flag's current state at once.
    void Bind(const std::string& flag, ScreenObject& target, Motion motion, double seconds);
    // 0 (hidden) .. 1 (fully in) for the first binding of a flag; -1 when none.
    double Progress(const std::string& flag) const;

protected:
    bool UpdatesWhenHidden() const override { return true; }
    void Update() override;

private:
    struct Binding
    {
        std::string flag;
        juce::Component::SafePointer<ScreenObject> target;
        Motion motion;
        double seconds;
        double progress;
    };
    void Show(Binding& binding);
    std::map<std::string, bool> _flags;
    std::vector<Binding> _bindings;
    bool _moving = false; // a panel may still be short of its flag's state
};
} // namespace wf
