/*
 * Draws a text progress bar in place on a stream. renderProgress builds the line from a
 * percentage. ProgressBar redraws it only when the percentage changes, and finish, which the
 * destructor also runs, ends the line once.
 */
#include "ProgressBar.h"

#include <algorithm>
#include <unistd.h>

namespace {

constexpr int barWidth = 30;

// A maximum of 0 or less counts as done. The product is taken in long long so that value*100
// cannot overflow int; e.g. 40 of 100 gives 40.
int percentOf(int value, int maximum)
{
    if (maximum <= 0)
        return 100;
    value = std::clamp(value, 0, maximum);
    return static_cast<int>(static_cast<long long>(value) * 100 / maximum);
}

} // namespace

std::string renderProgress(const std::string& label, int value, int maximum)
{
    int percent = percentOf(value, maximum);
    // E.g. 40% of 30 columns fills 12.
    int filled = percent * barWidth / 100;
    char number[8];
    std::snprintf(number, sizeof number, "%3d%%", percent);
    return label + "  [" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(barWidth - filled), ' ') + "] " + number;
}

ProgressBar::ProgressBar(std::FILE* stream, bool enabled, std::string label, int maximum)
    : stream(stream), enabled(enabled), label(std::move(label)), maximum(maximum)
{
    update(0);
}

ProgressBar::~ProgressBar()
{
    finish();
}

void ProgressBar::update(int value)
{
    if (!enabled)
        return;
    int percent = percentOf(value, maximum);
    if (percent == shownPercent)
        return;
    shownPercent = percent;
    // \r and erase-to-end-of-line: redraw in place.
    std::fprintf(stream, "\r%s\033[K", renderProgress(label, value, maximum).c_str());
    std::fflush(stream);
    drawn = true;
}

void ProgressBar::finish()
{
    if (enabled && drawn)
        std::fputc('\n', stream);
    enabled = false;
}

bool standardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}
