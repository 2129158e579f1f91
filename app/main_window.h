// The groovebox's top-level window (message thread).
#pragma once

#include <memory>

namespace juce
{
class DocumentWindow;
}

namespace wf
{
// Opens the main window; closing it asks the application to quit.
std::unique_ptr<juce::DocumentWindow> OpenMainWindow();
} // namespace wf
