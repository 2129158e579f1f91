/*
 * Changes the plain fields first and then marks the transport or tempo aspect in `_changes`; a
 * tempo call that returns false marks nothing.
 */
#include "model/transport_model.h"

#include <algorithm>

namespace wf
{
bool TransportModel::PressPlay()
{
    play = !play;
    paused = !play;
    if (play)
        stopped = false;
    _changes.Mark(ModelAspect::Transport);
    return play;
}

bool TransportModel::PressStop()
{
    stopped = !stopped;
    paused = false;
    if (stopped)
        play = false;
    _changes.Mark(ModelAspect::Transport);
    return stopped;
}

bool TransportModel::Raise()
{
    if (tempo >= maxTempo)
        return false;
    tempo = std::min(tempo + interval, maxTempo);
    _changes.Mark(ModelAspect::Tempo);
    return true;
}

bool TransportModel::Lower()
{
    if (tempo <= minTempo)
        return false;
    tempo = std::max(tempo - interval, minTempo);
    _changes.Mark(ModelAspect::Tempo);
    return true;
}

void TransportModel::SetTempo(int value)
{
    const int step = std::max(1, interval);
    const int clamped = std::clamp(value, minTempo, maxTempo);
    // Adding half a step before the integer division rounds to the nearest step counted from
    // `minTempo`: in 10..240 by 10, 124 gives 119 / 10 = 11 steps, so 120, while 125 gives 12, so
    // 130. The outer clamp matters when the range is no whole number of steps.
    tempo = std::clamp(minTempo + (clamped - minTempo + step / 2) / step * step, minTempo, maxTempo);
    _changes.Mark(ModelAspect::Tempo);
}
} // namespace wf

namespace wf
{
bool TransportModel::SetExactTempo(int value)
{
    const int clamped = std::clamp(value, minTempo, maxTempo);
    if (clamped == tempo)
        return false;
    tempo = clamped;
    _changes.Mark(ModelAspect::Tempo);
    return true;
}
} // namespace wf
