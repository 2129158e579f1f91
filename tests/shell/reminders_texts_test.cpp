// The reminders' words: every title and text is valid UTF-8 with the letters of its language where
// the broken tables had replacement characters, and the language follows the desktop's locale.
#include "locale_environment.h"
#include "platform/juce_pch.h"
#include "shell/reminders_texts.h"
#include "support/case_name.h"

#include <gtest/gtest.h>
#include <string>

namespace wf
{
namespace
{
// Checks the reminder tables letter by letter, then the choice of a table from a locale name. A
// case gives a language, the letters it may use beyond ASCII and the exact number of them in its
// table, so one test body serves five languages. Whole phrases are compared as well, because a
// wrong letter from the same alphabet would pass the count. The locale tests first hand names
// straight to LanguageOfLocale, then change the locale variables and ask SystemReminderLanguage.
struct TableCase
{
    const char* name;
    ReminderLanguage language;
    // Letters beyond ASCII the language writes; and how many the table holds (one for each
    // replacement character the broken table had).
    const char* letters;
    int lettersBeyondAscii;
};

class ReminderTables : public ::testing::TestWithParam<TableCase>
{
};

TEST_P(ReminderTables, SpeakValidUtf8WithTheLanguagesOwnLetters)
{
    const TableCase c = GetParam();
    const juce::String alphabet = juce::String::fromUTF8(c.letters);
    int beyondAscii = 0;
    for (const ReminderMessage& message : MessagesOf(c.language))
        for (const std::string_view text : {message.title, message.text})
        {
            ASSERT_FALSE(text.empty());
            // The length goes along because a string_view need not end in a null byte. The
            // assertion leaves the test on bad bytes, since decoding them would make the letter
            // checks below meaningless.
            ASSERT_TRUE(juce::CharPointer_UTF8::isValidString(text.data(), static_cast<int>(text.size())))
                << std::string(text);
            const juce::String decoded = juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
            // Walks code points, not bytes: "ş" takes two bytes but counts as one letter.
            for (const juce::juce_wchar letter : decoded)
            {
                // U+FFFD is itself valid UTF-8, so the validity check above lets it through and it
                // needs a test of its own.
                EXPECT_NE(static_cast<int>(letter), 0xFFFD)
                    << "a replacement character in \"" << text << "\"";
                if (letter < 0x80) continue;
                ++beyondAscii;
                EXPECT_TRUE(alphabet.containsChar(letter))
                    << "U+" << std::hex << static_cast<int>(letter) << " is not a letter of " << c.name
                    << " in \"" << text << "\"";
            }
        }
    // Catches an accent lost to a plain letter, which is ASCII and passes the checks above:
    // "Simdi" for "Şimdi" would make the Turkish total 48 instead of 49.
    EXPECT_EQ(beyondAscii, c.lettersBeyondAscii);
}

// The counts must change along with the tables. Afrikaans names its letters but expects none, so a
// first accented letter in that table needs a new number here.
INSTANTIATE_TEST_SUITE_P(
    Languages, ReminderTables,
    ::testing::Values(TableCase{"English", ReminderLanguage::English, "", 0},
                      TableCase{"Turkish", ReminderLanguage::Turkish, "çÇğĞıİöÖşŞüÜ", 49},
                      TableCase{"Portuguese", ReminderLanguage::Portuguese, "áàâãçéêíóôõúÁÀÂÃÇÉÊÍÓÔÕÚ", 9},
                      TableCase{"Spanish", ReminderLanguage::Spanish, "áéíóúñüÁÉÍÓÚÑÜ¡¿", 10},
                      TableCase{"Afrikaans", ReminderLanguage::Afrikaans, "êëïôûÊËÏÔÛ", 0}),
    [](const auto& info) { return test::CaseName(info.param.name); });

// Shares its name with the parameterized suite without clashing, because those cases run under the
// prefix "Languages/".
TEST(ReminderTables, TheMendedWordsReadAsTheirLanguagesWriteThem)
{
    EXPECT_EQ(MessagesTurkish[0].text, "Şimdi sihirli ritimler oluştur!");
    EXPECT_EQ(MessagesTurkish[5].title, "Müzik, En İyi Cevaptır!");
    EXPECT_EQ(MessagesTurkish[6].title, "Harmoni Çağrısı!");
    EXPECT_EQ(MessagesPortuguese[4].title, "A Melodia Espera por Você!");
    EXPECT_EQ(MessagesPortuguese[7].text, "É hora de dançar ao ritmo");
    EXPECT_EQ(MessagesSpanish[1].title, "Prepárate para Vencer el Tiempo");
    EXPECT_EQ(MessagesSpanish[8].title, "Compón tu Sinfonía");
}

// A locale name and the language it must lead to, English being the answer wherever no table fits.
struct LocaleCase
{
    const char* locale;
    ReminderLanguage language;
};

class ReminderLocales : public ::testing::TestWithParam<LocaleCase>
{
};

TEST_P(ReminderLocales, PickTheTableOfTheirLanguage)
{
    EXPECT_EQ(LanguageOfLocale(GetParam().locale), GetParam().language);
}

// The names vary what follows the language code: a territory, a codeset, a modifier or nothing.
// "ES_es.utf8" shows that case does not matter. "trk" begins with "tr" and must still give
// English, so comparing only the first two letters would be wrong.
INSTANTIATE_TEST_SUITE_P(Names, ReminderLocales,
                         ::testing::Values(LocaleCase{"tr_TR.UTF-8", ReminderLanguage::Turkish},
                                           LocaleCase{"pt_BR.UTF-8", ReminderLanguage::Portuguese},
                                           LocaleCase{"pt", ReminderLanguage::Portuguese},
                                           LocaleCase{"es_MX", ReminderLanguage::Spanish},
                                           LocaleCase{"ES_es.utf8", ReminderLanguage::Spanish},
                                           LocaleCase{"af_ZA@euro", ReminderLanguage::Afrikaans},
                                           LocaleCase{"en_GB.UTF-8", ReminderLanguage::English},
                                           LocaleCase{"de_DE.UTF-8", ReminderLanguage::English},
                                           LocaleCase{"nl_NL", ReminderLanguage::English},
                                           LocaleCase{"trk", ReminderLanguage::English},
                                           LocaleCase{"C", ReminderLanguage::English},
                                           LocaleCase{"POSIX", ReminderLanguage::English},
                                           LocaleCase{"", ReminderLanguage::English}),
                         [](const auto& info) { return test::CaseName(info.param.locale); });

TEST(ReminderLocales, TheFirstSetVariableOfLcAllLcMessagesAndLangSpeaks)
{
    // The arguments run from the strongest variable to the weakest. The next two steps set a
    // stronger one while the weaker ones keep their values, so the answer must change each time.
    test::LocaleEnvironment locale(nullptr, nullptr, "tr_TR.UTF-8");
    EXPECT_EQ(SystemReminderLanguage(), ReminderLanguage::Turkish);
    locale.Set(nullptr, "es_ES.UTF-8", "tr_TR.UTF-8");
    EXPECT_EQ(SystemReminderLanguage(), ReminderLanguage::Spanish);
    locale.Set("af_ZA", "es_ES.UTF-8", "tr_TR.UTF-8");
    EXPECT_EQ(SystemReminderLanguage(), ReminderLanguage::Afrikaans);
    // A variable set to an empty string is not the same as an unset one; a test for null alone
    // would stop at the first and never reach "pt_PT".
    locale.Set("", "", "pt_PT");
    EXPECT_EQ(SystemReminderLanguage(), ReminderLanguage::Portuguese) << "empty ones do not count";
    locale.Set(nullptr, nullptr, nullptr);
    EXPECT_EQ(SystemReminderLanguage(), ReminderLanguage::English);
}
} // namespace
} // namespace wf
