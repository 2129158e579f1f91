/*
 * Wraps a JUCE combo box that fills the object, translating between the box's item ids, counted
 * from 1, and the indexes callers use, counted from 0; a user's pick and SetSelectedIndex both
 * reach onChanged through the box's own onChange.
 */
#include "platform/screen/drop_down.h"

#include "platform/juce_pch.h"

namespace wf
{
DropDown::DropDown(std::string name, std::string tag) : ScreenObject(std::move(name), std::move(tag))
{
    setInterceptsMouseClicks(true, true);
    _box.onChange = [this] {
        if (onChanged)
            onChanged(SelectedIndex());
    };
    addAndMakeVisible(_box);
}

void DropDown::SetEntries(const std::vector<std::string>& entries)
{
    _box.clear(juce::dontSendNotification);
    int id = 1; // JUCE item ids start at 1; ours are indexes from 0
    for (const auto& entry : entries)
        _box.addItem(juce::String::fromUTF8(entry.c_str()), id++);
    if (!entries.empty())
        _box.setSelectedItemIndex(0, juce::dontSendNotification);
}

std::string DropDown::Entry(int index) const { return _box.getItemText(index).toStdString(); }

int DropDown::SelectedIndex() const { return _box.getSelectedItemIndex(); }

void DropDown::SetSelectedIndex(int index)
{
    if (index < 0 || index >= EntryCount())
    {
        // JUCE reserves id 0 for no selection; the check leaves onChanged silent when nothing was
        // selected anyway.
        if (SelectedIndex() != -1)
            _box.setSelectedId(0, juce::sendNotificationSync);
        return;
    }
    _box.setSelectedItemIndex(index, juce::sendNotificationSync);
}

void DropDown::OnResized() { _box.setBounds(getLocalBounds()); }
} // namespace wf
