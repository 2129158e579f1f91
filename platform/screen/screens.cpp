/*
 * Keeps a table of screen factories by number and turns an entry into a live child of the stage.
 * Both ways of loading share two steps: one builds the screen hidden at its place in the stacking
 * order, the other shows it and, in the single mode, removes the rest. The asynchronous way runs
 * these steps in a routine that waits between them for the caller's permission; the direct way
 * runs them back to back.
 */
#include "platform/screen/screens.h"

#include "platform/frame/frame_loop.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/screen/screen_object.h"

namespace wf
{
Screens::Screens(ScreenObject& stage, FrameLoop& loop) : _stage(stage), _loop(loop) {}

Screens::~Screens()
{
    // The routines run member code on this object, so they must end before it does.
    for (RoutineHandle h : _loads)
        _loop.StopRoutine(h);
}

void Screens::Register(int number, std::string name, Factory factory, int drawOrder)
{
    _entries[number] = Entry{std::move(name), std::move(factory), drawOrder};
}

std::shared_ptr<ScreenLoad> Screens::LoadAsync(int number, LoadMode mode)
{
    auto load = std::make_shared<ScreenLoad>();
    load->number = number;
    load->mode = mode;
    if (_entries.count(number) == 0)
    {
        Log::Warning("No screen number " + std::to_string(number));
        return load;
    }
    // Forgets the handles of finished loads, so the list holds only what the destructor may still
    // have to stop.
    std::erase_if(_loads, [this](RoutineHandle h) { return !_loop.IsRunning(h); });
    _loads.push_back(_loop.StartRoutine(RunLoad(load)));
    return load;
}

Routine Screens::RunLoad(std::shared_ptr<ScreenLoad> load)
{
    // The flag is first read after this wait, so the caller has the load in hand and can still
    // clear allowActivation.
    co_await NextFrame{};
    if (Build(load->number) == nullptr)
        co_return;
    load->built = true;
    while (!load->allowActivation)
        co_await NextFrame{};
    Activate(load->number, load->mode);
    load->done = true;
}

ScreenObject* Screens::Load(int number, LoadMode mode)
{
    ScreenObject* screen = Build(number);
    if (screen != nullptr)
        Activate(number, mode);
    return screen;
}

ScreenObject* Screens::Build(int number)
{
    auto it = _entries.find(number);
    if (it == _entries.end() || !it->second.factory)
    {
        Log::Warning("No screen number " + std::to_string(number));
        return nullptr;
    }
    // A number is loaded at most once: the old screen goes before the factory runs, and stays gone
    // if the factory builds nothing.
    Unload(number);
    std::unique_ptr<ScreenObject> screen = it->second.factory();
    if (screen == nullptr)
    {
        Log::Warning("Screen " + it->second.name + " built nothing");
        return nullptr;
    }
    // Hidden until activation: its components wait with Start and Update.
    screen->SetShown(false);
    // Finds the place just above the last screen whose order is not higher. With orders 0 and 5 on
    // the stage, a new 0 gets index 1, between them: equal orders stack newest on top.
    int index = 0;
    for (int i = 0; i < _stage.ChildCount(); ++i)
        for (const auto& [n, object] : _loaded)
            if (object == _stage.Child(i) && _entries[n].drawOrder <= it->second.drawOrder)
                index = i + 1;
    ScreenObject& placed = _stage.AdoptChild(std::move(screen), index);
    placed.Stretch();
    _loaded[number] = &placed;
    Log::Info("Screen " + it->second.name + " loaded");
    return &placed;
}

void Screens::Activate(int number, LoadMode mode)
{
    ScreenObject* screen = Find(number);
    if (screen == nullptr)
        return;
    if (mode == LoadMode::Single)
    {
        // Unload erases from _loaded, which would break a loop running over it, so the numbers are
        // gathered first.
        std::vector<int> others;
        for (const auto& [n, object] : _loaded)
            if (n != number)
                others.push_back(n);
        for (int n : others)
            Unload(n);
    }
    screen->SetShown(true);
}

ScreenObject* Screens::Find(int number) const
{
    auto it = _loaded.find(number);
    return it == _loaded.end() ? nullptr : it->second;
}

ScreenObject* Screens::FindByName(std::string_view name) const
{
    for (int i = _stage.ChildCount() - 1; i >= 0; --i)
        if (ScreenObject* found = _stage.Child(i)->FindByName(name))
            return found;
    return nullptr;
}

void Screens::Unload(int number)
{
    auto it = _loaded.find(number);
    if (it == _loaded.end())
        return;
    ScreenObject* screen = it->second;
    _loaded.erase(it);
    _stage.RemoveChild(*screen);
}
} // namespace wf
