#pragma once

// The skin of the scroll bars: one bitmap of square cells, 9 columns by 3 rows. Columns 0 to 3 hold the vertical
// bar's up arrow, down arrow, thumb and channel, columns 4 to 7 the horizontal bar's left arrow, right arrow,
// thumb and channel; column 8 is unused. Rows: normal, under the pointer, pressed. The side of a cell is the
// bar's thickness and each arrow's length.

namespace skin::scrollbar {

constexpr int kBitmap = 138;
// The key dialog's list bars are 15 pixels wide; the bar takes its thickness from the cell.
constexpr int kCellSize = 15;
constexpr int kColumns = 9;
constexpr int kRows = 3;

// Columns of the vertical bar; the horizontal bar's are HorizontalOffset further right.
enum Column : int
{
    FirstArrowColumn = 0,
    SecondArrowColumn = 1,
    ThumbColumn = 2,
    ChannelColumn = 3,
    HorizontalOffset = 4,
};

enum Row : int
{
    NormalRow = 0,
    HotRow = 1,
    PressedRow = 2,
};

// The thumb's ends, kept whole when the thumb is stretched; the rest of its cell is tiled between them.
constexpr int kThumbCap = 3;

} // namespace skin::scrollbar
