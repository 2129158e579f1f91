// `wubforge --deliver-reminders`: started at login, it shows each reminder of the data folder's
// schedule as a desktop notification once its time has come, while the groovebox is closed, and
// waits in the background for the next one; it ends when none is left or reminders are switched
// off. A reminder leaves the schedule (saved) before it is shown, so it is never shown twice; while
// the groovebox is open nothing is shown (the groovebox replaces the schedule when it starts).
#pragma once

#include <cstdint>
#include <filesystem>

namespace wf
{
class PreferenceStore;
struct Reminder;

// What a delivering run needs from the world; the real one is the desktop, tests bring their own.
class ReminderDeliverySession
{
  public:
    virtual ~ReminderDeliverySession() = default;
    // Seconds since 1970 (UTC).
    virtual std::int64_t Now() = 0;
    // Returns at `time` or a little before (the run then looks again).
    virtual void SleepUntil(std::int64_t time) = 0;
    // Takes the folder's reminders for one look at them and opens its store; null when the
    // groovebox (or another delivering run) is using them. EndPass lets go again.
    virtual PreferenceStore* BeginPass() = 0;
    virtual void EndPass() = 0;
    // True when the desktop can show notifications now.
    virtual bool CanShow() = 0;
    // Shows one; false when the desktop refused it.
    virtual bool Show(const Reminder& reminder) = 0;
};

struct DeliveryReport
{
    int shown = 0;  // reminders shown
    int passes = 0; // looks at the schedule
};

// Seconds between looks while the groovebox is open or the desktop can not show notifications yet,
// and the longest single sleep (a computer that sleeps must not oversleep a reminder by much).
inline constexpr std::int64_t kReminderRecheckSeconds = 10 * 60;

// Runs until nothing is left to deliver.
DeliveryReport DeliverReminders(ReminderDeliverySession& session);
// The command on the real desktop for the data folder in use; returns the exit code (0).
int RunReminderDelivery();
} // namespace wf
