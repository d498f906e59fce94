// Felthaven.exe: prepares the process, starts the UI engine in the top-level window and runs the
// message loop until the window is closed.
#include "engine_host_window.h"
#include "engine_project.h"
#include "utils.h"

#include <windows.h>

#include <objbase.h>

int APIENTRY wWinMain(_In_ HINSTANCE instance, _In_opt_ HINSTANCE previous, _In_ wchar_t *commandLine, _In_ int show)
{
    (void)instance;
    (void)previous;
    (void)commandLine;
    (void)show;

    // Libraries are loaded from the program's folder and the system's only, never from the
    // working directory or the search path.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    SetDllDirectoryW(L"");

    // Output goes to the console we were started from; a console of our own only under a
    // debugger.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        OpenDebugConsole();

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    EngineProject project(L"data");
    project.setEntryArguments(CommandLineArgsUtf8());

    EngineHostWindow window(project);
    const Win32Window::Point origin(10, 10);
    const Win32Window::Size size(1280, 720);
    if (!window.CreateNativeWindow(L"Felthaven", origin, size))
        return 1;
    window.SetQuitWhenClosed(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    return 0;
}
