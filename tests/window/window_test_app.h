// The window tests' application: the real app shell in its real window, with GoogleTest run from
// inside the JUCE message loop (message thread only).
#pragma once

namespace wf
{
class AppShell;

namespace window_test
{
// The shell the application opened (valid while the tests run).
AppShell& Shell();
// Runs the message loop for up to ms milliseconds or until done() is true; false when the loop
// stopped because the application is quitting. done is checked between messages.
template <class Done>
bool PumpUntil(int ms, Done&& done);
// Runs the message loop for ms milliseconds; false when the application is quitting.
bool Pump(int ms);
// True once the application was asked to quit (the window's close button does that).
bool QuitRequested();
} // namespace window_test
} // namespace wf

#include "platform/juce_pch.h"

namespace wf::window_test
{
template <class Done>
bool PumpUntil(int ms, Done&& done)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
    while (!done())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return true;
        if (!juce::MessageManager::getInstance()->runDispatchLoopUntil(5))
            return false;
    }
    return true;
}
} // namespace wf::window_test
