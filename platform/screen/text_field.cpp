#include "platform/screen/text_field.h"

#include "platform/juce_pch.h"
#include "platform/screen/theme.h"

namespace wf
{
TextField::TextField(std::string name, std::string tag, std::string hint)
    : ScreenObject(std::move(name), std::move(tag)), _hint(std::move(hint))
{
    setInterceptsMouseClicks(true, true);
    _editor.setMultiLine(false);
    _editor.setReturnKeyStartsNewLine(false);
    _editor.setColour(juce::TextEditor::backgroundColourId, Theme::kBackground);
    _editor.setColour(juce::TextEditor::textColourId, Theme::kText);
    _editor.setColour(juce::TextEditor::outlineColourId, Theme::kRaised);
    _editor.setColour(juce::TextEditor::focusedOutlineColourId, Theme::kAccent);
    _editor.setTextToShowWhenEmpty(juce::String::fromUTF8(_hint.c_str()), Theme::kMutedText);
    _editor.setFont(Theme::Font(_size, false));
    _editor.onTextChange = [this]
    {
        if (onTextChanged) onTextChanged(Text());
    };
    // Escape leaves the field; the back key then works as everywhere else.
    _editor.onEscapeKey = [this] { _editor.giveAwayKeyboardFocus(); };
    addAndMakeVisible(_editor);
}

std::string TextField::Text() const
{
    return _editor.getText().toStdString();
}

void TextField::SetText(const std::string& text)
{
    if (text == Text()) return;
    // JUCE tells of a set text only later, from the message loop: the handler hears of it now.
    _editor.setText(juce::String::fromUTF8(text.c_str()), false);
    if (onTextChanged) onTextChanged(Text());
}

void TextField::SetSize(float size)
{
    _size = size;
    _editor.applyFontToAllText(Theme::Font(_size, false));
    OnResized();
}

void TextField::OnResized()
{
    _editor.setBounds(getLocalBounds());
    // Centres the one line in the field.
    const int gap = std::max(0, (getHeight() - static_cast<int>(_size * 1.2f)) / 2);
    _editor.setIndents(static_cast<int>(_size * 0.4f), gap);
}
} // namespace wf
