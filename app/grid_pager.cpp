#include "app/grid_pager.h"

#include "app/grid_geometry.h"
#include "core/groovebox_engine.h"
#include "engine/sequencer_driver.h"
#include "platform/juce_pch.h"
#include "platform/screen/scroll_view.h"

#include <algorithm>
#include <cstdlib>

namespace wf
{
namespace
{
// Frames the view must rest before it settles on a beat.
constexpr int kSettleFrames = 6;
}

GridPager::GridPager(GrooveboxEngine& engine, SequencerDriver& driver, ScrollView& view)
    : _engine(engine), _driver(driver), _view(view)
{
    _view.onScrolled = [this](double) {
        if (!_moving)
            _lastHandScroll = Time().realTimeSinceStart;
    };
}

void GridPager::Start() { Fit(); }

int GridPager::MaxOffset() const { return std::max(0, _view.ContentWidth() - grid::kPageWidth); }

void GridPager::MoveTo(int offset)
{
    _moving = true;
    _view.SetHorizontalOffset(std::clamp(offset, 0, MaxOffset()));
    _moving = false;
    _lastOffset = _view.HorizontalOffset();
}

int GridPager::ShownPage() const
{
    int page = 0;
    while (grid::StepX((page + 1) * grid::kStepsPerPage) <= _view.HorizontalOffset() + grid::kStepW / 2)
        ++page;
    return page;
}

void GridPager::MovePage(int direction)
{
    const int pages = std::max(1, (_steps + grid::kStepsPerPage - 1) / grid::kStepsPerPage);
    const int page = std::clamp(ShownPage() + (direction > 0 ? 1 : -1), 0, pages - 1);
    MoveTo(grid::StepX(page * grid::kStepsPerPage));
    _lastHandScroll = Time().realTimeSinceStart;
}

void GridPager::Fit()
{
    const int steps = std::clamp(_engine.CURRENT_STEP_QUANTiTY, 1, 64);
    if (steps == _steps)
        return;
    _steps = steps;
    _moving = true; // a new width may move the view: that is not the musician's hand
    _view.SetContentWidth(grid::StepsWidth(steps));
    _moving = false;
    if (steps <= grid::kStepsPerPage)
        MoveTo(0);
}

void GridPager::Follow()
{
    if (_steps <= grid::kStepsPerPage || !_driver.IsPlaying())
        return;
    if (Time().realTimeSinceStart - _lastHandScroll < kHandScrollHold)
        return;
    // The step that sounds last is one before the voice's count of fired steps.
    const int playing = std::max(0, _engine.GET_CURRENT_STEP() - 1) % _steps;
    const int page = playing / grid::kStepsPerPage;
    const int target = std::min(grid::StepX(page * grid::kStepsPerPage), MaxOffset());
    if (target != _view.HorizontalOffset())
        MoveTo(target);
}

void GridPager::Settle()
{
    // While a finger or the mouse drags the view, or it still moves, leave it alone.
    const int offset = _view.HorizontalOffset();
    const bool dragging = juce::Desktop::getInstance().getNumDraggingMouseSources() > 0;
    _stillFrames = offset == _lastOffset && !dragging ? _stillFrames + 1 : 0;
    _lastOffset = offset;
    if (_stillFrames != kSettleFrames)
        return;
    // The nearest beat start, so no key is left half cut at the left edge; the far end is a resting
    // place too, where the last key shows whole.
    int best = MaxOffset();
    for (int step = 0; step < _steps; step += grid::kStepsPerBeat)
    {
        const int x = grid::StepX(step);
        if (x <= MaxOffset() && std::abs(x - offset) < std::abs(best - offset))
            best = x;
    }
    if (best != offset)
        MoveTo(best);
}

void GridPager::LateUpdate()
{
    if (_watch.Drain(_engine.Changes(), ModelAspect::StepCount))
        Fit();
    Follow();
    Settle();
}
} // namespace wf
