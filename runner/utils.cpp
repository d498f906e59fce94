/*
 * Helpers for the runner's process: give it a new console for standard output and error, and turn
 * the process's command line, or any UTF-16 command line, into UTF-8 arguments.
 * CommandLineArgsUtf8 passes the process's line to splitCommandLineUtf8, which converts each
 * argument with WideToUtf8.
 */
#include "utils.h"

#include "engine/engine_embedding.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

void OpenDebugConsole()
{
    if (!AllocConsole())
        return;

    FILE *unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout))
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr))
        _dup2(_fileno(stdout), 2);

    std::ios::sync_with_stdio();
    embedResyncOutputStreams();
}

std::vector<std::string> CommandLineArgsUtf8()
{
    return splitCommandLineUtf8(GetCommandLineW());
}

std::vector<std::string> splitCommandLineUtf8(const wchar_t *commandLine)
{
    if (!commandLine)
        return {};
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(commandLine, &argc);
    if (!argv)
        return {};

    std::vector<std::string> arguments;
    // Starting at 1 drops the program name, and the array from CommandLineToArgvW is released with
    // a single LocalFree once every text is copied.
    for (int i = 1; i < argc; ++i)
        arguments.push_back(WideToUtf8(argv[i]));
    LocalFree(argv);
    return arguments;
}

std::string WideToUtf8(const wchar_t *text)
{
    if (!text)
        return {};
    // The first call only measures: with a length of -1 the count includes the terminating NUL, so
    // L"ab" gives 3.
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string result(static_cast<std::string::size_type>(length), '\0');
    const int converted =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, result.data(), length, nullptr, nullptr);
    if (converted <= 0)
        return {};
    // The converted length counts the terminating NUL.
    result.resize(static_cast<std::string::size_type>(converted) - 1);
    return result;
}
