// The main screen's drawing and frame cost: a scene the size of the main screen (18 rows of 64 step
// buttons, 64 step lights, 16 pads, knobs, labels and panels) painted whole at 1920 × 1080 with
// JUCE's software renderer, and one frame of the frame loop with a hook on every object.
// Goals: a full repaint within 8 ms, the hooks of one frame within 1 ms.
#include "platform/frame/behaviour.h"
#include "platform/frame/frame_clock.h"
#include "platform/frame/frame_loop.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/screen/button_view.h"
#include "platform/screen/image_view.h"
#include "platform/screen/layouts.h"
#include "platform/screen/slider_view.h"
#include "platform/screen/text_view.h"
#include "platform/screen/theme.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
using namespace wf;

constexpr int kGridRows = 18, kGridSteps = 64, kGridPads = 16;

// The step under the play head, moved on by the transport hook every frame.
int gPlayStep = 0;

const juce::Colour& GroupColour(int row)
{
    static const juce::Colour groups[] = {Theme::kDrums, Theme::kBass, Theme::kSamples};
    return groups[row / 6];
}

struct TransportHook final : Behaviour
{
    void Update() override { gPlayStep = static_cast<int>(Time().frameCount / 4 % kGridSteps); }
};

// A step button lights while the play head is on its column.
struct StepHook final : Behaviour
{
    StepHook(int row, int column, bool on) : _row(row), _column(column), _on(on) {}
    void Update() override
    {
        const bool playing = gPlayStep == _column;
        if (playing == _playing)
            return;
        _playing = playing;
        const juce::Colour base = _on ? GroupColour(_row).darker(0.2f) : Theme::kRaised;
        static_cast<ButtonView&>(Owner()).SetColours(playing ? base.brighter(0.5f) : base, GroupColour(_row));
    }
    int _row, _column;
    bool _on, _playing = false;
};

struct LightHook final : Behaviour
{
    explicit LightHook(int column) : _column(column) {}
    void Update() override
    {
        const bool lit = gPlayStep == _column;
        if (lit != _lit)
            static_cast<ImageView&>(Owner()).SetColour((_lit = lit) ? Theme::kAccent : Theme::kRaised);
    }
    int _column;
    bool _lit = false;
};

// Pads flash on the beat and fade out.
struct PadHook final : Behaviour
{
    void Update() override
    {
        const float level = gPlayStep % 4 == 0 ? 1.0f : _level * 0.9f;
        if (std::abs(level - _level) > 0.01f)
        {
            _level = level;
            Owner().setAlpha(0.6f + 0.4f * level);
        }
    }
    float _level = 0;
};

// Knobs, labels and panels only read the frame time, as most of the screen's hooks do.
struct IdleHook final : Behaviour
{
    void Update() override { benchmark::DoNotOptimize(Time().deltaTime); }
};

ImageView& Panel(ScreenObject& parent, juce::Colour colour, float x, float y, float w, float h)
{
    auto& panel = parent.AddChild<ImageView>("Panel");
    panel.SetColour(colour);
    panel.SetCornerRadius(24);
    panel.SetRect(x, y, w, h);
    panel.AddComponent<IdleHook>();
    return panel;
}

struct Scene
{
    Scene() : loop(std::make_unique<ManualClock>(1.0 / 60.0))
    {
        Log::SetQuiet(true);
        juce::LookAndFeel::setDefaultLookAndFeel(&Theme::Shared());
        root = std::make_unique<ImageView>("MainScreen");
        root->setBounds(0, 0, Theme::kDesignWidth, Theme::kDesignHeight);
        root->SetColour(Theme::kBackground);
        root->AddComponent<TransportHook>();

        Panel(*root, Theme::kSurface, 0, 0, 1920, 120);
        for (int i = 0; i < 6; ++i)
        {
            auto& button = root->AddChild<ButtonView>("Transport");
            button.SetPicture(i % 3 == 0 ? Picture::Play : (i % 3 == 1 ? Picture::Stop : Picture::Record));
            button.SetColours(Theme::kRaised, Theme::kAccent);
            button.SetRect(30.0f + 110.0f * static_cast<float>(i), 15, 90, 90);
            button.AddComponent<IdleHook>();
        }
        auto& tempo = root->AddChild<TextView>("TempoTv", "", "120 BPM");
        tempo.SetSize(56);
        tempo.SetRect(720, 20, 300, 80);
        tempo.AddComponent<IdleHook>();

        // Step area: a light per column above 18 rows of 64 steps, each row with a label and a knob.
        Panel(*root, Theme::kSurface, 20, 140, 1440, 920);
        auto& lights = root->AddChild<GridLayout>("StepLights");
        lights.SetRect(240, 150, 1200, 16);
        lights.SetCells(16, 16, 2, 0, kGridSteps);
        lights.AddComponent<IdleHook>();
        for (int c = 0; c < kGridSteps; c += 4)
        {
            auto& beat = root->AddChild<TextView>("Beat", "", std::to_string(c / 4 + 1));
            beat.SetSize(14);
            beat.SetColour(Theme::kMutedText);
            beat.SetRect(240.0f + 18.0f * static_cast<float>(c), 1040, 36, 18);
            beat.AddComponent<IdleHook>();
        }
        for (int c = 0; c < kGridSteps; ++c)
        {
            auto& light = lights.AddChild<ImageView>("Led");
            light.SetPicture(Picture::Led);
            light.SetColour(Theme::kRaised);
            light.AddComponent<LightHook>(c);
        }
        for (int r = 0; r < kGridRows; ++r)
        {
            const float y = 175.0f + 48.0f * static_cast<float>(r);
            auto& label = root->AddChild<TextView>("RowLabel", "", "ROW " + std::to_string(r + 1));
            label.SetSize(20);
            label.SetColour(GroupColour(r));
            label.SetRect(30, y, 110, 44);
            label.AddComponent<IdleHook>();
            auto& knob = root->AddChild<SliderView>("RowVolume", "", SliderView::Style::Rotary);
            knob.SetRange(0, 16);
            knob.SetValue(8);
            knob.SetRect(150, y, 44, 44);
            knob.AddComponent<IdleHook>();
            auto& mute = root->AddChild<ButtonView>("Mute", "", "M");
            mute.SetColours(Theme::kRaised, GroupColour(r));
            mute.SetRect(196, y, 40, 44);
            mute.AddComponent<IdleHook>();
            auto& solo = root->AddChild<ButtonView>("Solo", "", "S");
            solo.SetColours(Theme::kRaised, Theme::kAccent);
            solo.SetRect(1444, y, 12, 20);
            solo.AddComponent<IdleHook>();
            auto& effects = root->AddChild<ImageView>("EffectsOn");
            effects.SetPicture(Picture::Led);
            effects.SetColour(r % 3 == 0 ? Theme::kAccent : Theme::kRaised);
            effects.SetRect(1444, y + 24, 12, 12);
            effects.AddComponent<IdleHook>();
            auto& row = root->AddChild<GridLayout>("Row" + std::to_string(r + 1));
            row.SetRect(240, y, 1200, 44);
            row.SetCells(16, 44, 2, 0, kGridSteps);
            row.AddComponent<IdleHook>();
            for (int c = 0; c < kGridSteps; ++c)
            {
                const bool on = (c + r) % 4 == 0;
                auto& step = row.AddChild<ButtonView>("Step");
                step.SetColours(on ? GroupColour(r).darker(0.2f) : Theme::kRaised, GroupColour(r));
                step.AddComponent<StepHook>(r, c, on);
            }
        }

        // Pads and the mixer corner.
        Panel(*root, Theme::kSurface, 1480, 140, 420, 520);
        auto& pads = root->AddChild<GridLayout>("Pads");
        pads.SetRect(1500, 160, 380, 380);
        pads.SetCells(86, 86, 12, 12, 4);
        for (int p = 0; p < kGridPads; ++p)
        {
            auto& pad = pads.AddChild<ButtonView>("Pad" + std::to_string(p + 1), "", std::to_string(p + 1));
            pad.SetColours(Theme::kLead.darker(0.6f), Theme::kLead);
            pad.AddComponent<PadHook>();
            auto& led = root->AddChild<ImageView>("PadLed");
            led.SetPicture(Picture::Led);
            led.SetColour(Theme::kLead);
            led.SetRect(1505.0f + 98.0f * static_cast<float>(p % 4), 165.0f + 98.0f * static_cast<float>(p / 4), 10, 10);
            led.AddComponent<IdleHook>();
        }
        Panel(*root, Theme::kSurface, 1480, 680, 420, 380);
        for (int k = 0; k < 4; ++k)
        {
            auto& knob = root->AddChild<SliderView>("GroupVolume", "", SliderView::Style::Rotary);
            knob.SetRange(0, 16);
            knob.SetValue(4.0 * k);
            knob.SetRect(1500.0f + 95.0f * static_cast<float>(k), 720, 85, 85);
            knob.AddComponent<IdleHook>();
            auto& name = root->AddChild<TextView>("GroupName", "", "GROUP " + std::to_string(k + 1));
            name.SetSize(18);
            name.SetRect(1500.0f + 95.0f * static_cast<float>(k), 810, 85, 30);
            name.AddComponent<IdleHook>();
        }
        // The level meter of the mix: a bar per band.
        for (int b = 0; b < 96; ++b)
        {
            auto& bar = root->AddChild<ImageView>("MeterBar");
            bar.SetColour(b < 72 ? Theme::kSamples : Theme::kDrums);
            bar.SetRect(1500.0f + 4.0f * static_cast<float>(b), 860.0f + static_cast<float>(b % 8) * 10.0f, 3,
                        180.0f - static_cast<float>(b % 8) * 10.0f);
            bar.AddComponent<IdleHook>();
        }
        loop.RunFrames(2); // every hook has started
    }

    ~Scene()
    {
        root.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    int Objects()
    {
        int n = 0;
        root->Walk([&n](ScreenObject&) { return ++n > 0; });
        return n;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    FrameLoop loop;
    std::unique_ptr<ImageView> root;
};

void BM_FullRepaint(benchmark::State& state)
{
    Scene scene;
    juce::Image image(juce::Image::ARGB, Theme::kDesignWidth, Theme::kDesignHeight, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(image);
        scene.root->paintEntireComponent(g, true);
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = scene.Objects();
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_FrameHooks(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
        scene.loop.RunFrame();
    state.counters["objects"] = scene.Objects();
}
BENCHMARK(BM_FrameHooks)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
} // namespace
