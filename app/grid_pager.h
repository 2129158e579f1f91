// Keeps the step grid's scroll view on whole keys and on the music: as wide as the shown steps,
// following the page that plays (unless the musician scrolled by hand a moment ago), settling on a
// beat after a swipe or the wheel, and moving a page at a time for the keyboard (message thread).
#pragma once

#include "model/model_changes.h"
#include "platform/frame/behaviour.h"

namespace wf
{
class GrooveboxEngine;
class ScrollView;
class SequencerDriver;

class GridPager final : public Behaviour
{
public:
    // How long a scroll by hand keeps the grid from following the playing page.
    static constexpr double kHandScrollHold = 3.0;

    GridPager(GrooveboxEngine& engine, SequencerDriver& driver, ScrollView& view);

    // Moves the grid one page right (+1) or left (−1).
    void MovePage(int direction);
    // The page (16 steps) at the left edge of the view.
    int ShownPage() const;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Fit();
    void Follow();
    void Settle();
    void MoveTo(int offset);
    int MaxOffset() const;

    GrooveboxEngine& _engine;
    SequencerDriver& _driver;
    ScrollView& _view;
    ChangeWatch _watch;
    int _steps = 0;
    bool _moving = false;        // the pager itself is moving the view
    double _lastHandScroll = -1e9; // real time of the last scroll by hand
    int _stillFrames = 0;
    int _lastOffset = 0;
};
} // namespace wf
