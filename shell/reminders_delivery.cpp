/*
 * Shows stored reminders in repeated passes: each pass takes the folder's lock, opens the store,
 * shows what is due, then lets go of both before sleeping. DeliverReminders makes the decisions
 * and reaches the clock, lock, store and desktop only through the session; DesktopSession supplies
 * the real ones. A null store from BeginPass leaves nothing to end, while every other pass has to
 * reach EndPass before it sleeps or returns, or the groovebox would find its reminders locked.
 */
#include "shell/reminders_delivery.h"

#include "platform/data_folder.h"
#include "platform/desktop_notifications.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "shell/reminders_guard.h"
#include "shell/reminders_schedule.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace wf
{
namespace
{
class DesktopSession final : public ReminderDeliverySession
{
  public:
    explicit DesktopSession(std::filesystem::path folder) : _folder(std::move(folder)) {}

    std::int64_t Now() override
    {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    void SleepUntil(std::int64_t time) override
    {
        // The wall clock, looked at again after each piece: a suspended computer stops the steady one.
        const std::int64_t wait = std::clamp<std::int64_t>(time - Now(), 1, kReminderRecheckSeconds);
        // A return does not mean that `time` has come: an hour ahead sleeps 600 seconds, a time
        // already past sleeps 1, so the caller's loop never spins.
        std::this_thread::sleep_for(std::chrono::seconds(wait));
    }
    PreferenceStore* BeginPass() override
    {
        _guard = std::make_unique<ReminderGuard>(_folder);
        if (!_guard->Held() || ReminderGuard::GrooveboxOpen(_folder))
        {
            // Said once while it stays open, not at every look.
            if (!_waiting)
                Log::Info("Wubforge is open on " + _folder.string() + "; its reminders wait");
            _waiting = true;
            // Let go before the wait, so the groovebox can take its reminders meanwhile.
            _guard.reset();
            return nullptr;
        }
        _waiting = false;
        _store = std::make_unique<Preferences>(_folder / "preferences.db");
        return _store.get();
    }
    void EndPass() override
    {
        // The store closes while the lock is still held, so nobody else starts on the file before
        // this side has finished.
        _store.reset();
        _guard.reset();
    }
    bool CanShow() override
    {
        // The connection is kept between passes and made anew once it is lost, so a later look can
        // succeed where an earlier one failed.
        if (_notifications == nullptr || !_notifications->Connected())
            _notifications = std::make_unique<DesktopNotifications>();
        return _notifications->ServiceAvailable();
    }
    bool Show(const Reminder& reminder) override
    {
        return _notifications != nullptr &&
               _notifications->Notify("Wubforge", reminder.title, reminder.text, "audio-x-generic")
                   .has_value();
    }

  private:
    std::filesystem::path _folder;
    // Declared before the store: members are destroyed in reverse order, so here too the lock goes
    // last.
    std::unique_ptr<ReminderGuard> _guard;
    std::unique_ptr<Preferences> _store;
    std::unique_ptr<DesktopNotifications> _notifications;
    bool _waiting = false;
};
} // namespace

DeliveryReport DeliverReminders(ReminderDeliverySession& session)
{
    DeliveryReport report;
    for (;;)
    {
        ++report.passes;
        PreferenceStore* store = session.BeginPass();
        if (store == nullptr)
        {
            session.SleepUntil(session.Now() + kReminderRecheckSeconds);
            continue;
        }
        ReminderSchedule schedule(*store);
        if (!schedule.RemindersOn())
        {
            session.EndPass();
            Log::Info("Reminders are switched off; none is shown");
            return report;
        }
        const std::int64_t now = session.Now();
        const std::vector<Reminder> due = schedule.Due(now);
        // Nothing is shown now when the desktop can not show it or the schedule can not be kept:
        // shown but still waiting, a reminder would come again.
        bool later = !due.empty() && !session.CanShow();
        for (std::size_t i = 0; i < due.size() && !later; ++i)
        {
            schedule.Remove(due[i].slot);
            if (!store->Save())
            {
                Log::Warning("Reminder \"" + due[i].title + "\" waits: the schedule can not be saved");
                // Undoes the removal in the open store; `later` then ends the loop, leaving the
                // reminders behind this one untouched until the next look.
                schedule.Put(due[i]);
                later = true;
            }
            else if (session.Show(due[i]))
            {
                ++report.shown;
                Log::Info("Reminder shown: " + due[i].title);
            }
        }
        // Read before EndPass, which destroys the store the schedule refers to. With `later` set
        // at 1000 the next look is at 1600; otherwise all due reminders are out of the schedule
        // and NextDue gives a future time, or nothing, which ends the run.
        const std::optional<std::int64_t> next = later ? now + kReminderRecheckSeconds : schedule.NextDue();
        session.EndPass();
        if (!next) return report;
        session.SleepUntil(*next);
    }
}

int RunReminderDelivery()
{
    const std::filesystem::path folder = DataFolder::Path();
    // Checked first, so a folder without a store gets no lock file from this run.
    if (!Files::Exists(folder / "preferences.db"))
    {
        Log::Info("No reminders: the groovebox has not run on " + folder.string());
        return 0;
    }
    DesktopSession session(folder);
    const DeliveryReport report = DeliverReminders(session);
    Log::Info("Reminders delivered: " + std::to_string(report.shown));
    return 0;
}
} // namespace wf
