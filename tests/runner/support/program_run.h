#pragma once

#include <string>
#include <utility>
#include <vector>
#include <windows.h>

// Starts a program from the test program's folder (Felthaven.exe unless told otherwise) as a
// process of its own, with the stand-in engine recording into a file, and waits for it to end.
struct ProgramOptions
{
    std::wstring program = L"Felthaven.exe";
    DWORD creationFlags = 0;
    std::wstring arguments; // the command line after the quoted program path
    std::vector<std::pair<std::wstring, std::wstring>> environment;
    std::wstring workingDirectory; // empty: the test's own
    bool closeWindow = true;       // close the program's window once it is up
};

struct ProgramRun
{
    bool started = false;
    bool exited = false; // within the time allowed
    DWORD exitCode = 0;
    bool windowFound = false;
    RECT windowRect{};
    std::vector<std::string> record;
};

ProgramRun runFelthaven(const ProgramOptions &options);

// The folder of the running test program, without a trailing separator.
std::wstring testProgramFolder();
// A new empty folder under the system's temporary folder.
std::wstring makeTemporaryFolder();
// Removes a folder made by makeTemporaryFolder with everything in it.
void removeFolder(const std::wstring &folder);

std::string toUtf8(const std::wstring &text);
