#pragma once

// What the main window says when it cannot start: what the library found at the keyboard and what to do.

#include <KeyboardAccess.h>

#include <QString>

#include <string>

// The message for a start that failed: connected is what __createDev answered, opening what the library found
// (lastKeyboardOpening), fault what happened at the version query, language the program's. Absent and unplugged
// keep "Keyboard is disconnected!" and a keyboard held by another program "Software has be opened!" as their first
// lines.
QString startUpProblem(bool connected, const KeyboardOpening& opening, ExchangeFault fault, const std::string& language);

// What is wrong with the simulated keyboard's state file, in the language, with its path and the system's reason.
struct SimStateProblem;
QString simStateProblemMessage(const SimStateProblem& problem, const std::string& language);
