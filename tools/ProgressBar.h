#pragma once

// A one-line progress bar on standard error while an exchange with the keyboard runs. Drawn only on a
// terminal, so scripts that capture standard error get clean messages.

#include <cstdio>
#include <string>

// The bar for value out of maximum, e.g. "Writing keys  [########              ]  40%". Values outside
// 0..maximum are clamped.
std::string renderProgress(const std::string& label, int value, int maximum);

class ProgressBar
{
public:
    // Draws on stream only when enabled (the caller passes whether stream is a terminal).
    ProgressBar(std::FILE* stream, bool enabled, std::string label, int maximum);
    ~ProgressBar(); // finishes the line
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Redraws when the shown percentage changes.
    void update(int value);
    // Ends the bar's line; later updates draw nothing.
    void finish();

private:
    std::FILE* stream;
    bool enabled;
    bool drawn = false;
    std::string label;
    int maximum;
    int shownPercent = -1;
};

// True when standard error is a terminal.
bool standardErrorIsTerminal();
