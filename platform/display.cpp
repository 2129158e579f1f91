#include "platform/display.h"

#include "platform/juce_pch.h"

#include <cstdlib>
#include <dlfcn.h>

namespace wf
{
bool HasDisplay()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        return false;
    // Ask the X library directly, as JUCE does, so a stale DISPLAY does not count.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return false;
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    bool answered = false;
    if (open != nullptr && close != nullptr)
    {
        if (void* display = open(nullptr))
        {
            answered = true;
            close(display);
        }
    }
    dlclose(x11);
    return answered;
}

void UseNoDisplay()
{
    // A name the X library cannot even parse: it gives up before opening a socket.
    ::setenv("DISPLAY", ":none", 1);
}

void MakeDesktopBeforeAnyFile()
{
    juce::Desktop::getInstance();
}
} // namespace wf
