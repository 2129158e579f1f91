/*
 * Both layouts walk the children in order and set bounds only on those without anchors;
 * ScreenObject calls ArrangeChildren after a resize or an adopted child, and the setters call it
 * themselves.
 */
#include "platform/screen/layouts.h"

#include "platform/juce_pch.h"

namespace wf
{
GridLayout::GridLayout(std::string name, std::string tag) : ScreenObject(std::move(name), std::move(tag)) {}

void GridLayout::SetCells(int cellWidth, int cellHeight, int spacingX, int spacingY, int columns)
{
    _cellW = std::max(0, cellWidth);
    _cellH = std::max(0, cellHeight);
    _spaceX = spacingX;
    _spaceY = spacingY;
    // Zero columns would divide by zero in ArrangeChildren.
    _columns = std::max(1, columns);
    ArrangeChildren();
}

void GridLayout::ArrangeChildren()
{
    int slot = 0;
    for (int i = 0; i < ChildCount(); ++i)
    {
        ScreenObject* child = Child(i);
        if (child->HasAnchors())
            continue;
        // Hidden children use up a slot too. With 3 columns, 100 pixel cells and spacing 10, slot
        // 4 lands in column 1, row 1, at 110, 110.
        const int column = slot % _columns, row = slot / _columns;
        child->setBounds(column * (_cellW + _spaceX), row * (_cellH + _spaceY), _cellW, _cellH);
        ++slot;
    }
}

VerticalLayout::VerticalLayout(std::string name, std::string tag) : ScreenObject(std::move(name), std::move(tag)) {}

void VerticalLayout::SetSpacing(int spacing, int padding)
{
    _spacing = spacing;
    _padding = padding;
    ArrangeChildren();
}

void VerticalLayout::ArrangeChildren()
{
    int y = _padding;
    bool first = true;
    for (int i = 0; i < ChildCount(); ++i)
    {
        ScreenObject* child = Child(i);
        if (child->HasAnchors() || !child->Shown())
            continue;
        if (!first)
            y += _spacing;
        first = false;
        child->setBounds(_padding, y, std::max(0, getWidth() - 2 * _padding), child->getHeight());
        y += child->getHeight();
    }
    // Padding 10, spacing 5 and two children 20 high give 10 + 20 + 5 + 20 + 10 = 65.
    _preferred = y + _padding;
}
} // namespace wf
