// Test entry point: JUCE initialised headless so components, images and the message loop work without a display.
#include "platform/juce_pch.h"
#include "platform/log.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wf::Log::SetQuiet(std::getenv("WUBFORGE_TEST_LOG") == nullptr);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
