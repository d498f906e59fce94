#pragma once

#include <string>
#include <vector>

// Gives the process a console of its own for its standard output and error (used when a
// debugger is attached and no parent console could be joined).
void OpenDebugConsole();

// The process's arguments after the program name, as UTF-8 texts, in order.
std::vector<std::string> CommandLineArgsUtf8();

// The arguments of a given command line after the program name, as UTF-8 texts; empty when the
// line cannot be split.
std::vector<std::string> splitCommandLineUtf8(const wchar_t *commandLine);

// A UTF-16 text as UTF-8. A missing text, and any text that is not valid UTF-16 (an unpaired
// surrogate), give an empty text.
std::string WideToUtf8(const wchar_t *text);
