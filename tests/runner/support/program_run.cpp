/*
 * Starts a program from the test program's folder as a child process and collects what it leaves
 * behind. runFelthaven sets the requested environment variables plus FELTHAVEN_STANDIN_RECORD on
 * this process, starts the child so it inherits them, and then restores the old values at once. It
 * can find the child's window, note its rectangle and post WM_CLOSE to it. It then waits for the
 * child to exit, killing it if the wait runs out, and reads the record from a fresh temporary
 * folder that it removes afterwards.
 */
#include "program_run.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

constexpr DWORD kWindowWaitMs = 30000;
constexpr DWORD kExitWaitMs = 30000;

struct WindowSearch
{
    DWORD processId;
    HWND found;
};

// EnumWindows callback: a visible FELTHAVEN_RUNNER_WINDOW of the searched process ends the
// enumeration by returning FALSE.
BOOL CALLBACK findProgramWindow(HWND window, LPARAM parameter)
{
    auto *search = reinterpret_cast<WindowSearch *>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (processId == search->processId && std::wstring(className) == L"FELTHAVEN_RUNNER_WINDOW"
        && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

std::optional<std::wstring> environmentValue(const std::wstring &name)
{
    // With no buffer the call returns the size including the terminator, or 0 when the variable is
    // absent. Absence gives nullopt, so the restore step deletes the variable.
    const DWORD length = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (length == 0)
        return std::nullopt;
    std::wstring value(length, L'\0');
    const DWORD written = GetEnvironmentVariableW(name.c_str(), value.data(), length);
    // The second call returns the count without the terminator, so resizing drops it.
    value.resize(written);
    return value;
}

std::vector<std::string> readLines(const std::wstring &path)
{
    std::vector<std::string> lines;
    std::ifstream file{std::filesystem::path(path)};
    std::string line;
    while (std::getline(file, line))
        lines.push_back(line);
    return lines;
}

} // namespace

std::string toUtf8(const std::wstring &text)
{
    // With -1 the length counts the terminator, so an empty text gives 1 and, after the final
    // resize, an empty result.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string result(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, result.data(), length, nullptr, nullptr);
    result.resize(static_cast<size_t>(length) - 1);
    return result;
}

std::wstring testProgramFolder()
{
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    std::wstring folder(path, length);
    // Cuts at the last backslash or slash, so the result has no trailing separator.
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

std::wstring makeTemporaryFolder()
{
    wchar_t base[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, base);
    // The process id and a counter that only grows make each name new within a run. A name that
    // already exists makes CreateDirectoryW fail, and the next number is tried.
    static int counter = 0;
    for (;;) {
        const std::wstring folder = std::wstring(base) + L"felthaven-runner-" + std::to_wstring(GetCurrentProcessId())
                                    + L"-" + std::to_wstring(++counter);
        if (CreateDirectoryW(folder.c_str(), nullptr))
            return folder;
    }
}

void removeFolder(const std::wstring &folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(folder), ignored);
}

ProgramRun runFelthaven(const ProgramOptions &options)
{
    ProgramRun run;
    const std::wstring scratch = makeTemporaryFolder();
    const std::wstring recordFile = scratch + L"\\record.txt";

    // The child inherits this process's environment; set it for the start only.
    std::vector<std::pair<std::wstring, std::wstring>> environment = options.environment;
    environment.emplace_back(L"FELTHAVEN_STANDIN_RECORD", recordFile);
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved;
    for (const auto &[name, value] : environment) {
        saved.emplace_back(name, environmentValue(name));
        SetEnvironmentVariableW(name.c_str(), value.c_str());
    }

    const std::wstring program = testProgramFolder() + L"\\" + options.program;
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!options.arguments.empty())
        commandLine += L" " + options.arguments;

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    const wchar_t *workingDirectory = options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();
    // CreateProcessW may write into the command line, hence the mutable buffer. A null environment
    // means the child inherits the variables set above.
    run.started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, options.creationFlags,
                                 nullptr, workingDirectory, &startup, &process)
                  != 0;

    for (const auto &[name, value] : saved)
        SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);

    if (run.started) {
        if (options.closeWindow) {
            WindowSearch search{process.dwProcessId, nullptr};
            const ULONGLONG deadline = GetTickCount64() + kWindowWaitMs;
            // Polls every 20 ms for up to 30 s, stopping early if the child exits before showing a
            // window.
            while (!search.found && GetTickCount64() < deadline
                   && WaitForSingleObject(process.hProcess, 20) == WAIT_TIMEOUT)
                EnumWindows(findProgramWindow, reinterpret_cast<LPARAM>(&search));
            if (search.found) {
                run.windowFound = true;
                GetWindowRect(search.found, &run.windowRect);
                PostMessageW(search.found, WM_CLOSE, 0, 0);
            }
        }
        run.exited = WaitForSingleObject(process.hProcess, kExitWaitMs) == WAIT_OBJECT_0;
        if (!run.exited) {
            // A child still running after the wait is killed with exit code 99, so exitCode then
            // reads 99.
            TerminateProcess(process.hProcess, 99);
            WaitForSingleObject(process.hProcess, kExitWaitMs);
        }
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }

    // When the child never started, the record file does not exist and record stays empty.
    run.record = readLines(recordFile);
    removeFolder(scratch);
    return run;
}
