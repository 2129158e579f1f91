/*
 * Holds the reminder texts and picks a table by the desktop's locale. SystemReminderLanguage finds
 * the locale name in the environment, LanguageOfLocale cuts it down to a language, and MessagesOf
 * turns that into a table. The tables keep their themes in the same row order, so a row number
 * chosen without knowing the language fits each of them. Whatever is not recognised along the way
 * ends in English.
 */
#include "shell/reminders_texts.h"

#include <cstdlib>
#include <string>

namespace wf
{
// Row numbers are the link between the languages, so a row moved here has to move in the other
// tables too. A tenth row does not compile, but a missing one does: it becomes an empty title and
// text, and ReminderSchedule::Pending passes over a reminder with an empty title as damaged. The
// views point at string literals, which last as long as the program.
const ReminderTable MessagesEnglish{{
    {"Feel the Rhythm!", "Create magical beats now!"},
    {"Get Ready to Beat Time!", "Create awesome beats now!"},
    {"Unlock Your Musical Soul!", "Let's make beautiful music together"},
    {"Rhythm Alert!", "Time to groove to the beats"},
    {"Melody Awaits!", "Compose your musical journey"},
    {"Music is the Ultimate Answer!", "Start creating your musical masterpiece"},
    {"Harmony Beckons!", "Let's weave musical wonders together"},
    {"Groove Alert!", "It's time to groove to the rhythm"},
    {"Compose Your Symphony!", "Craft your musical masterpiece"},
}};

// Rows 3 and 7 say the same thing; both stay, so two equal reminders can come.
const ReminderTable MessagesTurkish{{
    {"Ritmi Hisset!", "Şimdi sihirli ritimler oluştur!"},
    {"Zamanı Ritimle Yakala!", "Şimdi harika ritimler oluştur!"},
    {"Müzikal Ruhunu Aç!", "Beraber güzel müzikler yapalım"},
    {"Ritim Uyarısı!", "Ritimlere eğlenceli bir şekilde katılma zamanı"},
    {"Melodi Sizi Bekliyor!", "Müzikal yolculuğunuzu oluşturun"},
    {"Müzik, En İyi Cevaptır!", "Müzikal başyapıtınızı oluşturmaya başlayın"},
    {"Harmoni Çağrısı!", "Beraber müzikal harikalar örelim"},
    {"Ritim Uyarısı!", "Ritimlere eğlenceli bir şekilde katılma zamanı"},
    {"Senfoni Oluştur!", "Müzikal başyapını oluştur"},
}};

// Serves "pt_PT" as well as "pt_BR", since the territory is dropped before the choice.
const ReminderTable MessagesPortuguese{{
    {"Sinta o Ritmo!", "Crie batidas mágicas agora!"},
    {"Prepare-se para Bater o Tempo!", "Crie batidas incríveis agora!"},
    {"Desbloqueie Sua Alma Musical!", "Vamos fazer uma música linda juntos"},
    {"Alerta de Ritmo!", "Hora de dançar ao som das batidas"},
    {"A Melodia Espera por Você!", "Componha a sua jornada musical"},
    {"A Música é a Resposta Definitiva!", "Comece a criar a sua obra-prima musical"},
    {"A Harmonia Chama!", "Vamos tecer maravilhas musicais juntos"},
    {"Alerta de Groove!", "É hora de dançar ao ritmo"},
    {"Componha Sua Sinfonia!", "Crie a sua obra-prima musical"},
}};

const ReminderTable MessagesSpanish{{
    {"Siente el Ritmo", "Crea ritmos mágicos ahora"},
    {"Prepárate para Vencer el Tiempo", "Crea ritmos increíbles ahora"},
    {"Libera tu Alma Musical", "Hagamos música hermosa juntos"},
    {"Alerta de Ritmo", "Es hora de bailar al ritmo de los beats"},
    {"La Melodía Espera", "Compón tu viaje musical"},
    {"La Música es la Respuesta Definitiva", "Comienza a crear tu obra maestra musical"},
    {"La Armonía Llama", "Tejamos maravillas musicales juntos"},
    {"Alerta de Ritmo Pegajoso", "Es momento de disfrutar del ritmo"},
    {"Compón tu Sinfonía", "Crea tu obra maestra musical"},
}};

// Rows 2, 4 and 6 carry Dutch words ("Laten ons", "samen"); they are kept as written.
const ReminderTable MessagesAfrikaans{{
    {"Voel die Ritme", "Skep nou towerkuns ritmes"},
    {"Maak Gereed om Tyd te Oortref", "Skep nou ongelooflike ritmes"},
    {"Ontsluit Jou Musiek Siel", "Laten ons pragtige musiek saam maak"},
    {"Ritme Waarskuwing", "Dit is tyd om te beweeg op die ritme"},
    {"Die Melodie Wag", "Stel jou musikale reis samen"},
    {"Musiek is die Finale Antwoord", "Begin jou musikale meesterstuk skep"},
    {"Harmonie Roep", "Laten ons musikale wonderwerke saam weef"},
    {"Ritme Waarskuwing", "Dit is tyd om op die ritme te dans"},
    {"Stel Jou Simfonie Saam", "Skep jou musikale meesterstuk"},
}};

// Returns a reference to a table that lives for the whole run, so callers may keep it.
const ReminderTable& MessagesOf(ReminderLanguage language)
{
    // There is no default label, so a compiler that checks switches over enums can point out a
    // language added without a case. English, and a value outside the enum, leave the switch for
    // the return below.
    switch (language)
    {
    case ReminderLanguage::Turkish:
        return MessagesTurkish;
    case ReminderLanguage::Portuguese:
        return MessagesPortuguese;
    case ReminderLanguage::Spanish:
        return MessagesSpanish;
    case ReminderLanguage::Afrikaans:
        return MessagesAfrikaans;
    case ReminderLanguage::English:
        break;
    }
    return MessagesEnglish;
}

ReminderLanguage LanguageOfLocale(std::string_view locale)
{
    // language[_territory][.codeset][@modifier]: only the language counts.
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    // Only A to Z are changed, and by hand, so the result does not depend on the process's C
    // locale as std::tolower would. "PT_br.UTF-8" is cut to "PT" and becomes "pt"; a name without
    // any separator, such as "tr", is taken whole.
    std::string lower;
    for (const char c : language)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // The code has to match in full: "es" is Spanish, but "est" or "spanish" falls through to
    // English.
    if (lower == "tr") return ReminderLanguage::Turkish;
    if (lower == "pt") return ReminderLanguage::Portuguese;
    if (lower == "es") return ReminderLanguage::Spanish;
    if (lower == "af") return ReminderLanguage::Afrikaans;
    return ReminderLanguage::English;
}

ReminderLanguage SystemReminderLanguage()
{
    // The first variable with a value decides, even when its language has no table: LC_ALL=C with
    // LANG=tr_TR.UTF-8 gives English, not Turkish. An empty LC_ALL is skipped, and LANG then
    // counts if LC_MESSAGES is unset or empty as well.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0')
            return LanguageOfLocale(value);
    return ReminderLanguage::English;
}
} // namespace wf
