// Layout objects that place their children themselves (message thread): a grid of equal cells
// and a vertical list. Children with anchors are left where their anchors put them.
#pragma once

#include "platform/screen/screen_object.h"

namespace wf
{
class GridLayout : public ScreenObject
{
public:
    explicit GridLayout(std::string name = {}, std::string tag = {});
    // Cells of cellWidth × cellHeight, spacing between them, columns per row (at least 1).
    void SetCells(int cellWidth, int cellHeight, int spacingX, int spacingY, int columns);

protected:
    void ArrangeChildren() override;

private:
    int _cellW = 100, _cellH = 100, _spaceX = 0, _spaceY = 0, _columns = 1;
};

class VerticalLayout : public ScreenObject
{
public:
    explicit VerticalLayout(std::string name = {}, std::string tag = {});
    // Gap between children and padding around them; children keep their own heights and take
    // the full width.
    void SetSpacing(int spacing, int padding);
    // Total height the children need (for a scroll view's content).
    int PreferredHeight() const { return _preferred; }

protected:
    void ArrangeChildren() override;

private:
    int _spacing = 0, _padding = 0, _preferred = 0;
};
} // namespace wf
