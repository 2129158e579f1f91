// Text field widget over JUCE's text editor: one line the user types into, with a grey hint while
// it is empty and a handler called on every change (message thread).
#pragma once

#include "platform/screen/screen_object.h"

#include <functional>
#include <string>

namespace wf
{
class TextField : public ScreenObject
{
  public:
    explicit TextField(std::string name = {}, std::string tag = {}, std::string hint = {});

    // Called with the whole text after every change, typed or set.
    std::function<void(const std::string& text)> onTextChanged;

    std::string Text() const;
    // Replaces the text; calls onTextChanged when it differs.
    void SetText(const std::string& text);
    // Size of the type in design pixels.
    void SetSize(float size);
    juce::TextEditor& Editor() { return _editor; }

  protected:
    void OnResized() override;

  private:
    juce::TextEditor _editor;
    std::string _hint;
    float _size = 36.0f;
};
} // namespace wf
