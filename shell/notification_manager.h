// NotificationManager: reminds a user who stays away. At every start of the main screen it cancels
// the reminders scheduled before and, two seconds later, schedules three for 2, 7 and 14 days later,
// each a title and text from the table of the desktop's language, the rows in a shuffled order. The
// schedule lives in the preference store (saved at once on a desktop); there `wubforge
// --deliver-reminders`, started at login by an autostart entry this component keeps in place, shows
// them when they are due and the groovebox is closed. The options panel's reminders key switches them
// off and on (message thread).
#pragma once

#include "platform/frame/behaviour.h"
#include "shell/reminders_guard.h"
#include "shell/reminders_texts.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string_view>

namespace wf
{
class ButtonView;
class PreferenceStore;
class ScreenObject;

// Where the running app's reminders meet the desktop.
struct ReminderDesktop
{
    std::filesystem::path dataFolder;      // whose schedule this is (its lock lives there too)
    std::filesystem::path autostartFolder; // where the login entry goes
    std::filesystem::path executable;      // the program the entry starts

    // The running app's: the data folder in use, the user's autostart folder, this program.
    static ReminderDesktop System();
};

class NotificationManager final : public Behaviour
{
  public:
    // Seconds since 1970 (UTC).
    using Clock = std::function<std::int64_t()>;
    // Scaled seconds from the start's cancelling to the new schedule.
    static constexpr double kScheduleDelay = 2.0;
    // Seconds between tries while a delivering run holds the reminders.
    static constexpr double kGuardRetry = 1.0;

    // store: where the schedule lives (null: reminders do nothing). desktop: given only for the real
    // app on a desktop, which then holds the folder's reminders while it runs and keeps the login
    // entry. now: the wall clock (the system's when empty). seed: of the shuffle (random when absent).
    NotificationManager(PreferenceStore* store, std::optional<ReminderDesktop> desktop, Clock now = {},
                        std::optional<std::uint32_t> seed = std::nullopt);
    ~NotificationManager() override;

    // The table of the chosen language (set on waking) and the order its rows are used in.
    const ReminderTable* Messages = nullptr;
    std::array<int, 9> notficationOrderNos{0, 1, 2, 3, 4, 5, 6, 7, 8};
    // The options panel's key, labelled with the switch's state (may stay null).
    ButtonView* remindersKey = nullptr;

    // Shuffles the values in place and returns them.
    std::span<int> ShuffleIntArray(std::span<int> values);
    // Cancels every reminder waiting, then calls SET_NOTiFY_MSG kScheduleDelay seconds later.
    void NOTiFY_FUNCTiON();
    // Schedules the three reminders (when they are switched on) and keeps the login entry in place.
    void SET_NOTiFY_MSG();
    // The options panel's key: switches reminders off (nothing waits, no login entry) or on again.
    void REMiNDERS_ON_OFF();
    bool RemindersOn() const;

  protected:
    void Awake() override;
    void Start() override;

  private:
    // True when this side may write the schedule now (always, but on a desktop while a delivering
    // run holds it).
    bool TakeReminders();
    void ShowState();
    void Commit();

    PreferenceStore* _store;
    std::optional<ReminderDesktop> _desktop;
    Clock _now;
    std::mt19937 _random;
    std::unique_ptr<ReminderGuard> _guard;
};

// Attaches the reminders to a main screen and labels the key of that name on it (if present).
// onDesktop: the real app on a desktop (see ReminderDesktop::System); tests and headless runs pass false.
NotificationManager& AddReminders(ScreenObject& screen, PreferenceStore* store, bool onDesktop,
                                  std::string_view keyName);
} // namespace wf
