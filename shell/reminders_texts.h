// The reminders' words: nine titles and texts in each of the five languages the groovebox speaks,
// and the choice among them by the desktop's language. Any thread.
#pragma once

#include <array>
#include <string_view>

namespace wf
{
enum class ReminderLanguage
{
    English,
    Turkish,
    Portuguese,
    Spanish,
    Afrikaans
};

struct ReminderMessage
{
    std::string_view title;
    std::string_view text;
};
using ReminderTable = std::array<ReminderMessage, 9>;

extern const ReminderTable MessagesEnglish;
extern const ReminderTable MessagesTurkish;
extern const ReminderTable MessagesPortuguese;
extern const ReminderTable MessagesSpanish;
extern const ReminderTable MessagesAfrikaans;

// The table of a language.
const ReminderTable& MessagesOf(ReminderLanguage language);
// The language of a locale name such as "pt_BR.UTF-8", "tr" or "af_ZA@euro"; English for any other
// language, for "C", "POSIX" and the empty name.
ReminderLanguage LanguageOfLocale(std::string_view locale);
// The language the desktop shows its messages in: the first of LC_ALL, LC_MESSAGES and LANG that is
// set and not empty, as the C library chooses it.
ReminderLanguage SystemReminderLanguage();
} // namespace wf
