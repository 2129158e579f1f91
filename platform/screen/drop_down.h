// Drop-down over JUCE's combo box: entries, selected index (-1 for none) and a change handler
// (message thread).
#pragma once

#include "platform/screen/screen_object.h"

#include <functional>
#include <string>
#include <vector>

namespace wf
{
class DropDown : public ScreenObject
{
public:
    explicit DropDown(std::string name = {}, std::string tag = {});

    // Replaces the entries; the selection goes back to the first entry (none when empty), silently.
    void SetEntries(const std::vector<std::string>& entries);
    int EntryCount() const { return _box.getNumItems(); }
    std::string Entry(int index) const;
    int SelectedIndex() const;
    // Selects an entry (out of range: nothing selected); calls onChanged when the index changes.
    void SetSelectedIndex(int index);
    std::function<void(int index)> onChanged;
    juce::ComboBox& Box() { return _box; }

protected:
    void OnResized() override;

private:
    juce::ComboBox _box;
};
} // namespace wf
