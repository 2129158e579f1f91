/*
 * Runs the loop from two sources: a 60 Hz timer that ticks from Start to Stop, and the blank
 * callback of an attached window. Each blank stamps the time, and the timer skips its frame while
 * that stamp is fresh.
 */
#include "platform/frame/frame_driver.h"

#include "platform/frame/frame_loop.h"
#include "platform/juce_pch.h"

namespace wf
{
struct FrameDriver::Impl final : private juce::Timer
{
    explicit Impl(FrameLoop& l) : loop(l) {}
    ~Impl() override { stopTimer(); }

    void timerCallback() override
    {
        // A blank within the last few frames means the display is driving: stay out of its way.
        const double now = juce::Time::getMillisecondCounterHiRes();
        // Ticks come about every 17 ms, so once blanks stop, the first tick at least 50 ms after
        // the last one takes over.
        if (vblank != nullptr && now - lastBlank < 50.0)
            return;
        fromBlank = false;
        loop.RunFrame();
    }

    void OnBlank()
    {
        // Stop leaves the window attached, so blanks can still arrive afterwards.
        if (!running)
            return;
        lastBlank = juce::Time::getMillisecondCounterHiRes();
        fromBlank = true;
        loop.RunFrame();
    }

    void Start()
    {
        running = true;
        startTimerHz(60);
    }

    void Stop()
    {
        running = false;
        stopTimer();
    }

    FrameLoop& loop;
    std::unique_ptr<juce::VBlankAttachment> vblank;
    // Far in the past, so the timer is not held back before the first blank.
    double lastBlank = -1.0e9;
    bool running = false;
    bool fromBlank = false;
};

FrameDriver::FrameDriver(FrameLoop& loop) : _impl(std::make_unique<Impl>(loop)) {}

FrameDriver::~FrameDriver() = default;

void FrameDriver::Start() { _impl->Start(); }

void FrameDriver::Stop() { _impl->Stop(); }

void FrameDriver::AttachToWindow(juce::Component* component)
{
    _impl->vblank.reset();
    if (component != nullptr)
        _impl->vblank = std::make_unique<juce::VBlankAttachment>(component, [impl = _impl.get()] { impl->OnBlank(); });
}

bool FrameDriver::OnVerticalBlank() const { return _impl->fromBlank; }
} // namespace wf
