// The backlight dialog's decisions on a model of its own: selection, the colour commands, and when the colours
// reach the model.

#include "BkLightSettings.h"

#include <gtest/gtest.h>

namespace {

using Colour = CBkLightSettings::Colour;

// Each test gets a fresh CAppData and builds a CBkLightSettings over it. A new settings object
// starts from the model's lightValues with no area selected, even when the model still marks one.
// The colour commands change only the working colours and clear the selection. Colours pass
// between model and working copy only through giveToModel and takeFromModel.
struct BkLightSettingsTest : testing::Test
{
    CAppData data;
};

TEST_F(BkLightSettingsTest, OpensOnTheModelsColoursWithNothingSelected)
{
    data.lightValues[5][0] = 10;
    data.lightValues[81][2] = 255;
    data.lightSelection[3] = true; // left from an earlier opening
    CBkLightSettings settings(data);
    EXPECT_EQ(settings.working(5), (Colour{10, 0, 0}));
    EXPECT_EQ(settings.working(81), (Colour{0, 0, 255}));
    for (int row = 0; row < LIGHT_ROWS; ++row) {
        EXPECT_FALSE(settings.selected(row)) << row;
    }
}

TEST_F(BkLightSettingsTest, ColorSetColoursTheSelectedAreasOnlyAndEndsTheSelection)
{
    CBkLightSettings settings(data);
    settings.toggle(1);
    settings.toggle(2);
    settings.toggle(7);
    settings.toggle(7); // clicked twice: not selected
    settings.setSelected({0, 0, 255});
    EXPECT_EQ(settings.working(1), (Colour{0, 0, 255}));
    EXPECT_EQ(settings.working(2), (Colour{0, 0, 255}));
    EXPECT_EQ(settings.working(7), (Colour{0, 0, 0}));
    EXPECT_EQ(settings.working(3), (Colour{0, 0, 0}));
    // The cleared selection is checked in the model's lightSelection, while the new colours stay
    // in the working copy only.
    for (int row = 0; row < LIGHT_ROWS; ++row) {
        EXPECT_FALSE(data.lightSelection[row]) << row;
    }
    // Nothing reached the model yet.
    EXPECT_EQ(data.lightValues[1][2], 0);
}

TEST_F(BkLightSettingsTest, AreaColourEndsItsSelectionAndTellsWhetherItChanged)
{
    data.lightValues[4][1] = 80;
    CBkLightSettings settings(data);
    settings.toggle(4);
    // Area 4 already reads {0, 80, 0} from the model, so this returns false, yet it still ends the
    // area's selection.
    EXPECT_FALSE(settings.setAreaColour(4, {0, 80, 0}));
    EXPECT_FALSE(settings.selected(4));
    // A difference of one unit of red counts as a change.
    EXPECT_TRUE(settings.setAreaColour(4, {1, 80, 0}));
    EXPECT_EQ(settings.working(4), (Colour{1, 80, 0}));
}

TEST_F(BkLightSettingsTest, GiveToModelCopiesEveryRowAndTellsWhetherTheModelChanged)
{
    CBkLightSettings settings(data);
    settings.setAll({255, 0, 0});
    EXPECT_TRUE(settings.giveToModel());
    for (int row = 0; row < LIGHT_ROWS; ++row) {
        EXPECT_EQ(data.lightValues[row][0], 255) << row;
        EXPECT_EQ(data.lightValues[row][1], 0) << row;
        EXPECT_EQ(data.lightValues[row][2], 0) << row;
    }
    // The model already holds these colours, so a second hand-over changes nothing and returns
    // false.
    EXPECT_FALSE(settings.giveToModel());
    // resetAll turns every working colour to {0, 0, 0}, so the next hand-over changes the model
    // again.
    settings.resetAll();
    EXPECT_EQ(settings.working(81), (Colour{0, 0, 0}));
    EXPECT_TRUE(settings.giveToModel());
    EXPECT_EQ(data.lightValues[81][0], 0);
}

TEST_F(BkLightSettingsTest, TakeFromModelReplacesTheWorkingColours)
{
    CBkLightSettings settings(data);
    settings.setAll({9, 9, 9});
    data.lightValues[30][1] = 200;
    // Every working colour is replaced, including those set by setAll: row 31 goes from {9, 9, 9}
    // back to the model's {0, 0, 0}.
    settings.takeFromModel();
    EXPECT_EQ(settings.working(30), (Colour{0, 200, 0}));
    EXPECT_EQ(settings.working(31), (Colour{0, 0, 0}));
}

} // namespace
