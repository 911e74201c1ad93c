#pragma once

#include <AppData.h>

#include <array>

// What the backlight dialog decides, without a window: its working copy of the light values, which every command
// edits, and the selection of areas, kept in the model's lightSelection. The working colours reach the model's
// lightValues only through giveToModel (Write, Confirm); takeFromModel replaces them after a read.
class CBkLightSettings
{
public:
    using Colour = std::array<int, 3>; // red, green, blue, 0 to 255

    // data must outlive the settings. Copies all of data's light rows and empties the selection.
    explicit CBkLightSettings(CAppData& data);

    const Colour& working(int row) const { return m_working[row]; }
    bool selected(int area) const { return m_data.lightSelection[area]; }

    // A click on an area flips its selection.
    void toggle(int area);
    void select(int area, bool selected);
    void clearSelection();

    // A double click: the area's selection ends and it takes the chosen colour. True when the colour changed.
    bool setAreaColour(int area, const Colour& colour);
    // Set All: every row.
    void setAll(const Colour& colour);
    // ColorSet: every selected area takes the colour, then nothing is selected.
    void setSelected(const Colour& colour);
    // Default: every row off.
    void resetAll();

    // After a read into the model: the working colours become the model's.
    void takeFromModel();
    // The model's light values become the working colours. True when that changed them.
    bool giveToModel();

private:
    CAppData& m_data;
    std::array<Colour, LIGHT_ROWS> m_working{};
};
