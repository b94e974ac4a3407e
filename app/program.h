// The program's entry, apart from the process entry so that tests and benchmarks can run it.
#pragma once

// Starts the application, creates the main window and runs until it closes; returns the exit code.
int ProgramMain();
