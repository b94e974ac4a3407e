// The program's entry, apart from the process entry so that tests and benchmarks can run it.
#pragma once

// Starts the application object as the program has it: on X where an X display is reachable, and
// with the texts that Qt writes itself in Japanese. The tests start it so too.
void InitializeApplication();

// Starts the application, creates the main window and runs until it closes; returns the exit code.
int ProgramMain();
