#pragma once

// The application object: owns the shared drawing resources for the whole run, builds the key catalogue, runs
// the main window until it closes and releases everything in order. theAppData (keymodel) is built before it
// and destroyed after it.
class CLumoApp
{
public:
    // Runs the program: "--simulate" (or ORVO_SIMULATE=1) talks to the simulated keyboard. Returns the exit
    // code: 0 after the main window closed, 1 when it refused to open (no keyboard, or another copy holds it).
    static int run(int argc, char** argv);
};
