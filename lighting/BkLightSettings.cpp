/*
 * Holds the backlight dialog's working colours apart from the model. Construction copies every row
 * of lightValues into m_working, and the colour commands change only m_working until giveToModel
 * copies it back. The area selection lives in the model's lightSelection, not in this object.
 * setAreaColour clears the selection of its one area, and setSelected clears the whole selection.
 */
#include "BkLightSettings.h"

#include <algorithm>

CBkLightSettings::CBkLightSettings(CAppData& data) : m_data(data)
{
    takeFromModel();
    // Every new settings object starts with no area selected, whatever the model held.
    clearSelection();
}

void CBkLightSettings::toggle(int area)
{
    select(area, !selected(area));
}

void CBkLightSettings::select(int area, bool selected)
{
    m_data.lightSelection[area] = selected;
}

void CBkLightSettings::clearSelection()
{
    std::fill(std::begin(m_data.lightSelection), std::end(m_data.lightSelection), false);
}

bool CBkLightSettings::setAreaColour(int area, const Colour& colour)
{
    select(area, false);
    // The selection ends even when the colour is unchanged and false is returned.
    if (m_working[area] == colour) {
        return false;
    }
    m_working[area] = colour;
    return true;
}

void CBkLightSettings::setAll(const Colour& colour)
{
    m_working.fill(colour);
}

void CBkLightSettings::setSelected(const Colour& colour)
{
    for (int row = 0; row < LIGHT_ROWS; ++row) {
        if (selected(row)) {
            m_working[row] = colour;
        }
    }
    clearSelection();
}

void CBkLightSettings::resetAll()
{
    setAll(Colour{0, 0, 0});
}

void CBkLightSettings::takeFromModel()
{
    for (int row = 0; row < LIGHT_ROWS; ++row) {
        std::copy(std::begin(m_data.lightValues[row]), std::end(m_data.lightValues[row]), m_working[row].begin());
    }
}

bool CBkLightSettings::giveToModel()
{
    bool changed = false;
    for (int row = 0; row < LIGHT_ROWS; ++row) {
        // changed is worked out before the copy overwrites the model's row. Once it is true, the
        // short-circuit skips later comparisons, but every row is still copied.
        changed = changed || !std::equal(m_working[row].begin(), m_working[row].end(), m_data.lightValues[row]);
        std::copy(m_working[row].begin(), m_working[row].end(), m_data.lightValues[row]);
    }
    return changed;
}
