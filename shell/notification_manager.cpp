/*
 * Cancels old reminders at start and schedules new ones after a delay, with the preference store
 * as the only record of them. Awake picks the texts and their order, Start calls NOTiFY_FUNCTiON,
 * and that queues SET_NOTiFY_MSG. On a desktop both steps first need the guard that a delivering
 * run may hold, and they queue themselves again until they get it. The options key goes through
 * the same scheduling step when it switches reminders on.
 */
#include "shell/notification_manager.h"

#include "platform/data_folder.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/screen/button_view.h"
#include "shell/reminders_autostart.h"
#include "shell/reminders_schedule.h"

#include <chrono>
#include <system_error>

namespace wf
{
namespace
{
std::int64_t SystemNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
} // namespace

ReminderDesktop ReminderDesktop::System()
{
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        Log::Warning("The program's own path is unknown (" + error.message() +
                     "); no login entry for reminders");
    // An empty executable path makes SET_NOTiFY_MSG skip the login entry, while the schedule
    // itself is still written.
    return {DataFolder::Path(), AutostartFolder(), error ? std::filesystem::path() : executable};
}

// An empty clock falls back to the system's, and the random device is consulted only when no seed
// is given, so a fixed seed repeats the same shuffle.
NotificationManager::NotificationManager(PreferenceStore* store, std::optional<ReminderDesktop> desktop,
                                         Clock now, std::optional<std::uint32_t> seed)
    : _store(store), _desktop(std::move(desktop)), _now(now ? std::move(now) : Clock(SystemNow)),
      _random(seed ? *seed : std::random_device{}())
{
}

NotificationManager::~NotificationManager() = default;

std::span<int> NotificationManager::ShuffleIntArray(std::span<int> values)
{
    return wf::ShuffleIntArray(values, _random);
}

void NotificationManager::Awake()
{
    // Shuffled once on waking, so rescheduling later in the same run uses the same order of rows.
    ShuffleIntArray(notficationOrderNos);
    Messages = &MessagesOf(SystemReminderLanguage());
}

void NotificationManager::Start()
{
    if (_store == nullptr)
    {
        Log::Warning("Reminders have no preference store; none is scheduled");
        return;
    }
    ShowState();
    NOTiFY_FUNCTiON();
}

bool NotificationManager::RemindersOn() const
{
    return _store != nullptr && ReminderSchedule(*_store).RemindersOn();
}

bool NotificationManager::TakeReminders()
{
    if (!_desktop) return true;
    // A guard that is held stays in the member and is reused by later calls; one that failed is
    // replaced by a new attempt.
    if (_guard == nullptr || !_guard->Held()) _guard = std::make_unique<ReminderGuard>(_desktop->dataFolder);
    return _guard->Held();
}

// Callers must have ruled out a null store, since it is dereferenced here on a desktop.
void NotificationManager::Commit()
{
    // On a desktop another program (the run at login) reads the schedule, so it is saved at once;
    // elsewhere it goes with the store's next save.
    if (_desktop && !_store->Save()) Log::Warning("Reminders: the schedule could not be saved");
}

void NotificationManager::NOTiFY_FUNCTiON()
{
    if (_store == nullptr) return;
    if (!TakeReminders())
    {
        Invoke("NOTiFY_FUNCTiON", kGuardRetry, [this] { NOTiFY_FUNCTiON(); });
        return;
    }
    if (ReminderSchedule schedule(*_store); !schedule.Pending().empty())
    {
        schedule.CancelAll();
        Commit();
    }
    // Dropping a call that is already queued restarts the delay and leaves a single one waiting.
    CancelInvoke("SET_NOTiFY_MSG");
    Invoke("SET_NOTiFY_MSG", kScheduleDelay, [this] { SET_NOTiFY_MSG(); });
}

void NotificationManager::SET_NOTiFY_MSG()
{
    if (_store == nullptr || Messages == nullptr) return;
    ReminderSchedule schedule(*_store);
    if (!schedule.RemindersOn())
    {
        // The entry may remain from an earlier run, so it is removed here as well as in
        // REMiNDERS_ON_OFF.
        if (_desktop) RemoveAutostartEntry(_desktop->autostartFolder);
        return;
    }
    if (!TakeReminders())
    {
        Invoke("SET_NOTiFY_MSG", kGuardRetry, [this] { SET_NOTiFY_MSG(); });
        return;
    }
    // Clearing first keeps repeated calls from piling up: the schedule ends with this call's three
    // reminders only.
    schedule.CancelAll();
    schedule.ScheduleThree(_now(), *Messages, notficationOrderNos);
    Commit();
    if (_desktop && !_desktop->executable.empty())
        InstallAutostartEntry(_desktop->autostartFolder, _desktop->executable, _desktop->dataFolder);
}

void NotificationManager::REMiNDERS_ON_OFF()
{
    if (_store == nullptr) return;
    ReminderSchedule schedule(*_store);
    const bool on = !schedule.RemindersOn();
    schedule.SetRemindersOn(on);
    if (on)
    {
        // The switch is saved first because SET_NOTiFY_MSG may have to wait for the guard and
        // return before its own Commit.
        Commit();
        SET_NOTiFY_MSG();
    }
    else
    {
        // This also ends a guard retry of SET_NOTiFY_MSG that is still waiting.
        CancelInvoke("SET_NOTiFY_MSG");
        schedule.CancelAll();
        Commit();
        if (_desktop) RemoveAutostartEntry(_desktop->autostartFolder);
    }
    Log::Info(on ? "Reminders switched on" : "Reminders switched off");
    ShowState();
}

void NotificationManager::ShowState()
{
    if (remindersKey != nullptr) remindersKey->SetLabel(RemindersOn() ? "Reminders: on" : "Reminders: off");
}

NotificationManager& AddReminders(ScreenObject& screen, PreferenceStore* store, bool onDesktop,
                                  std::string_view keyName)
{
    std::optional<ReminderDesktop> desktop;
    if (onDesktop) desktop = ReminderDesktop::System();
    auto& manager = screen.AddComponent<NotificationManager>(store, std::move(desktop));
    // The cast leaves null when the name is missing or is not a button, which ShowState accepts.
    // The label itself is written later, by Start.
    manager.remindersKey = dynamic_cast<ButtonView*>(screen.FindByName(keyName));
    return manager;
}
} // namespace wf
