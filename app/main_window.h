// The groovebox's top-level window (message thread).
#pragma once

#include <memory>

namespace juce
{
class Component;
class DocumentWindow;
} // namespace juce

namespace wf
{
// Opens the main window showing content (not owned); closing it asks the application to quit.
std::unique_ptr<juce::DocumentWindow> OpenMainWindow(juce::Component& content);
} // namespace wf
