// The screen list: screens by number (0 the splash, 1 the main screen), loaded in the single or
// the additive mode, with activation held back until allowed (message thread).
//
// A load builds the screen on the next frame, hidden; it shows once allowActivation is true
// (checked every frame). In the single mode every other screen is then removed; in the additive
// mode the others stay. Screens stack by their draw order (higher on top).
#pragma once

#include "platform/frame/routine.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace wf
{
class ScreenObject;
class FrameLoop;

enum class LoadMode
{
    Single,
    Additive
};

// A pending load; the loader keeps it alive until the screen is active.
struct ScreenLoad
{
    int number = -1;
    LoadMode mode = LoadMode::Single;
    bool allowActivation = true;
    bool built = false; // the screen exists (hidden until activated)
    bool done = false;  // the screen is active
};

class Screens
{
public:
    using Factory = std::function<std::unique_ptr<ScreenObject>()>;

    // Screens are placed on stage (stretched over it); loads run on loop.
    Screens(ScreenObject& stage, FrameLoop& loop);
    ~Screens();
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    void Register(int number, std::string name, Factory factory, int drawOrder = 0);
    // Starts loading a screen; an unknown number logs and gives a load that never finishes.
    std::shared_ptr<ScreenLoad> LoadAsync(int number, LoadMode mode);
    // Loads and activates at once; null for an unknown number.
    ScreenObject* Load(int number, LoadMode mode);
    // The loaded screen of that number (built or active); null when none.
    ScreenObject* Find(int number) const;
    // The first object of that name in any loaded screen, top screen first; null when none.
    ScreenObject* FindByName(std::string_view name) const;
    // Removes a loaded screen now.
    void Unload(int number);

private:
    struct Entry
    {
        std::string name;
        Factory factory;
        int drawOrder = 0;
    };
    Routine RunLoad(std::shared_ptr<ScreenLoad> load);
    ScreenObject* Build(int number);
    void Activate(int number, LoadMode mode);

    ScreenObject& _stage;
    FrameLoop& _loop;
    std::map<int, Entry> _entries;
    std::map<int, ScreenObject*> _loaded;
    std::vector<RoutineHandle> _loads;
};
} // namespace wf
