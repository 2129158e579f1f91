/*
 * Wraps a content component in a resizable native window that opens centred and visible, and turns
 * the close button into a quit request to the application.
 */
#include "app/main_window.h"

#include "platform/juce_pch.h"

namespace wf
{
namespace
{
class MainWindow final : public juce::DocumentWindow
{
public:
    explicit MainWindow(juce::Component& content)
        : juce::DocumentWindow("Wubforge", juce::Colours::black, juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar(true);
        setContentNonOwned(&content, false);
        setResizable(true, true);
        setResizeLimits(480, 270, 7680, 4320);
        centreWithSize(1280, 720);
        setVisible(true);
        // JUCE gives keyboard focus only to a component that is showing, so this has to follow
        // setVisible.
        content.grabKeyboardFocus();
    }

    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
};
} // namespace

std::unique_ptr<juce::DocumentWindow> OpenMainWindow(juce::Component& content)
{
    return std::make_unique<MainWindow>(content);
}
} // namespace wf
