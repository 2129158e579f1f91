// Names for the cases of parameterised tests, so each case reads as words in the test list
// (GoogleTest accepts only letters, digits and underscores there). Test thread only.
#pragma once

#include "model/group.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace wf::test
{
// Any text as a case name: letters and digits stay, spaces and hyphens separate words, every other
// character is spelled out ("Drum/.." reads "Drum_Slash_Dot_Dot"), so distinct texts keep distinct
// names; the empty text is "Empty".
inline std::string CaseName(std::string_view text)
{
    std::string name;
    bool wordOpen = false; // the last thing written was a letter or digit
    auto addWord = [&](const char* word) {
        if (!name.empty())
            name += '_';
        name += word;
        wordOpen = false;
    };
    for (const char c : text)
    {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) != 0)
        {
            if (!wordOpen && !name.empty())
                name += '_';
            name += c;
            wordOpen = true;
            continue;
        }
        switch (c)
        {
        case ' ':
        case '-': wordOpen = false; break;
        case '/': addWord("Slash"); break;
        case '\\': addWord("Backslash"); break;
        case '.': addWord("Dot"); break;
        case '\0': addWord("Nul"); break;
        case '_': addWord("Underscore"); break;
        case '\'': addWord("Apostrophe"); break;
        case '"': addWord("Quote"); break;
        case '`': addWord("Backtick"); break;
        case ';': addWord("Semicolon"); break;
        case '%': addWord("Percent"); break;
        case '*': addWord("Star"); break;
        case '?': addWord("Question"); break;
        case '=': addWord("Equals"); break;
        case '(': addWord("Open"); break;
        case ')': addWord("Close"); break;
        default:
        {
            char hex[8];
            std::snprintf(hex, sizeof hex, "X%02X", u);
            addWord(hex);
        }
        }
    }
    return name.empty() ? "Empty" : name;
}

// A number as a case name: "0_5" for 0.5, "Minus2" for -2 (up to six significant digits).
inline std::string NumberName(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value < 0 ? -value : value);
    std::string name = value < 0 ? "Minus" : "";
    for (const char* c = text; *c != '\0'; ++c)
        name += (*c == '.' || *c == '-' || *c == '+') ? '_' : *c;
    return name;
}
} // namespace wf::test

namespace wf
{
// GoogleTest prints a group by its name.
inline void PrintTo(Group group, std::ostream* out) { *out << NameOf(group); }
} // namespace wf
