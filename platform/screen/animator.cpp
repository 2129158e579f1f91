/*
 * Moves panels in and out as named flags change. Each binding holds a progress from 0 to 1 that
 * Update steps towards its flag's state, and Show turns that progress into visibility, opacity or
 * shift. SetBool and Bind raise _moving, without which Update returns at once.
 */
#include "platform/screen/animator.h"

#include "platform/juce_pch.h"
#include "platform/screen/screen_object.h"

namespace wf
{
void Animator::SetBool(const std::string& flag, bool value)
{
    _flags[flag] = value;
    _moving = true;
}

bool Animator::GetBool(const std::string& flag) const
{
    auto it = _flags.find(flag);
    return it != _flags.end() && it->second;
}

void Animator::Bind(const std::string& flag, ScreenObject& target, Motion motion, double seconds)
{
    _bindings.push_back({flag, &target, motion, std::max(0.0, seconds), GetBool(flag) ? 1.0 : 0.0});
    Show(_bindings.back());
    _moving = true;
}

double Animator::Progress(const std::string& flag) const
{
    for (const auto& b : _bindings)
        if (b.flag == flag)
            return b.progress;
    return -1.0;
}

void Animator::Update()
{
    // Most frames every panel rests where its flag wants it: nothing to look up until a flag is set.
    if (!_moving) return;
    // Lowered before the loop and raised again by a binding still short of its goal, so the frame
    // after the last one arrives does no lookups.
    _moving = false;
    const double dt = Time().deltaTime;
    for (auto& b : _bindings)
    {
        const double goal = GetBool(b.flag) ? 1.0 : 0.0;
        if (b.progress == goal || b.target == nullptr)
            continue;
        const double step = (b.motion == Motion::Show || b.seconds <= 0.0) ? 1.0 : dt / b.seconds;
        // With 0.25 seconds and a frame of 0.05, progress moves by 0.2. The clamp lands exactly on
        // the goal, which the equality test above relies on. A flag flipped midway reverses from
        // the current progress.
        b.progress = goal > b.progress ? std::min(goal, b.progress + step) : std::max(goal, b.progress - step);
        Show(b);
        _moving = _moving || b.progress != goal;
    }
}

void Animator::Show(Binding& b)
{
    ScreenObject* target = b.target.getComponent();
    if (target == nullptr)
        return;
    // Ease out: quick start, soft landing.
    const double t = b.progress;
    // Halfway in, t = 0.5 gives 0.75, so a panel 400 high using SlideUp is only 100 from its
    // place.
    const auto eased = static_cast<float>(1.0 - (1.0 - t) * (1.0 - t));
    target->SetShown(b.progress > 0.0);
    const auto w = static_cast<float>(target->getWidth());
    const auto h = static_cast<float>(target->getHeight());
    const float away = 1.0f - eased;
    switch (b.motion)
    {
    case Motion::Show: break;
    case Motion::Fade: target->setAlpha(eased); break;
    case Motion::SlideUp: target->SetShift(0, h * away); break;
    case Motion::SlideDown: target->SetShift(0, -h * away); break;
    case Motion::SlideLeft: target->SetShift(w * away, 0); break;
    case Motion::SlideRight: target->SetShift(-w * away, 0); break;
    }
}
} // namespace wf
