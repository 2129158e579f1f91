#include "app/main_window.h"

#include "platform/juce_pch.h"

namespace wf
{
namespace
{
class ProductNameView final : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xff101216));
        g.setColour(juce::Colour(0xffff5a36));
        g.setFont(juce::Font(static_cast<float>(getHeight()) * 0.12f, juce::Font::bold));
        g.drawText("Wubforge", getLocalBounds(), juce::Justification::centred);
    }
};

class MainWindow final : public juce::DocumentWindow
{
public:
    MainWindow()
        : juce::DocumentWindow("Wubforge", juce::Colours::black, juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar(true);
        setContentOwned(new ProductNameView(), false);
        setResizable(true, true);
        centreWithSize(1280, 720);
        setVisible(true);
    }

    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
};
} // namespace

std::unique_ptr<juce::DocumentWindow> OpenMainWindow() { return std::make_unique<MainWindow>(); }
} // namespace wf
