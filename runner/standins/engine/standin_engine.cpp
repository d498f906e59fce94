// The stand-in engine library: implements the engine's embedding interface with a plain Win32
// child window as the view, records every call and can be told to fail.
#define ENGINE_EMBEDDING_IMPLEMENTATION
#include "engine/engine_embedding.h"
#include "standin_control.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct EmbedEngine;

// One per plug-in name within an engine, owned by that engine's map; engine points back so that a
// plug-in added through the registrar lands in that engine's list.
struct EmbedRegistrar
{
    std::string name;
    EmbedEngine *engine;
};

// registrars gives each name one registrar that stays at the same address; plugins keeps every
// added plug-in in the order of adding, which is also the order of release.
struct EmbedEngine
{
    std::map<std::string, std::unique_ptr<EmbedRegistrar>> registrars;
    struct Plugin
    {
        std::string registrarName;
        void *object;
        void (*release)(void *);
    };
    std::vector<Plugin> plugins;
};

struct EmbedView
{
    HWND window = nullptr;
};

// Either part may be missing when a failure is set; appLibrary stays loaded until the controller
// is destroyed.
struct EmbedViewController
{
    std::unique_ptr<EmbedEngine> engine;
    std::unique_ptr<EmbedView> view;
    HMODULE appLibrary = nullptr;
};

namespace {

// Read from the environment, then changeable through the control functions until the next reset.
struct Settings
{
    int failure = StandinNoFailure;
    int dpi = -1; // below 0: ask the system
    bool perMonitorDpiMissing = false;
    bool noRegistrar = false;
    UINT consumedMessage = 0;
    LRESULT consumedResult = 0;
    std::wstring recordFile;
};

// One instance for the whole process; the record keeps every line in memory even while a record
// file is also written.
struct State
{
    Settings settings;
    std::vector<std::string> record;
    std::map<UINT, int> hookCounts;
    HWND lastViewWindow = nullptr;
};

std::wstring environment(const wchar_t *name)
{
    wchar_t buffer[4096];
    const DWORD length = GetEnvironmentVariableW(name, buffer, static_cast<DWORD>(std::size(buffer)));
    // A length of zero means unset or empty; a length at or above the buffer size is the room the
    // value would need, so an overlong value also counts as unset.
    if (length == 0 || length >= std::size(buffer))
        return {};
    return std::wstring(buffer, length);
}

Settings settingsFromEnvironment()
{
    Settings settings;
    const std::wstring failure = environment(L"FELTHAVEN_STANDIN_FAILURE");
    // Any other text, or none, leaves no failure set.
    if (failure == L"engine")
        settings.failure = StandinNoEngine;
    else if (failure == L"view")
        settings.failure = StandinNoView;
    else if (failure == L"controller")
        settings.failure = StandinNoController;
    const std::wstring dpi = environment(L"FELTHAVEN_STANDIN_DPI");
    if (!dpi.empty())
        settings.dpi = _wtoi(dpi.c_str());
    settings.noRegistrar = environment(L"FELTHAVEN_STANDIN_NO_REGISTRAR") == L"1";
    settings.recordFile = environment(L"FELTHAVEN_STANDIN_RECORD");
    return settings;
}

State &state()
{
    // Built on first use, so the environment is read once at that moment; standinReset reads it
    // again.
    static State s{settingsFromEnvironment(), {}, {}, nullptr};
    return s;
}

std::string utf8(const wchar_t *text)
{
    if (!text)
        return "(none)";
    // The first call only measures and counts the terminating NUL because the length is given as
    // -1: L"ab" gives 3, and the resize below drops the NUL to leave 2 bytes. A failed conversion
    // gives an empty text, unlike NULL, which gives (none).
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string result(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
    result.resize(static_cast<size_t>(length) - 1);
    return result;
}

std::string hex(const char *text)
{
    static const char digits[] = "0123456789abcdef";
    std::string result;
    // Each byte becomes two lowercase hex digits, e.g. "ab" gives "6162", so arguments of any
    // bytes stay on one plain line; NULL or empty gives an empty text.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); p && *p; ++p) {
        result += digits[*p >> 4];
        result += digits[*p & 0xF];
    }
    return result;
}

void record(const std::string &line)
{
    State &s = state();
    s.record.push_back(line);
    if (s.settings.recordFile.empty())
        return;
    // The file is opened in append mode for each line and closed again, so every line is on disk
    // as soon as it is recorded; when the file cannot be opened the line is kept in memory only.
    if (FILE *file = _wfopen(s.settings.recordFile.c_str(), L"ab")) {
        std::fputs(line.c_str(), file);
        std::fputc('\n', file);
        std::fclose(file);
    }
}

std::string moduleFileName(HMODULE module)
{
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(module, path, static_cast<DWORD>(std::size(path)));
    // A path cut short by the buffer yields an empty text rather than a truncated path.
    if (length == 0 || length >= std::size(path))
        return {};
    return utf8(path);
}

HMODULE thisModule()
{
    HMODULE module = nullptr;
    // The address of a function of this library finds its own module; the reference count is left
    // unchanged, so nothing has to be freed afterwards.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&thisModule), &module);
    return module;
}

const wchar_t kViewClass[] = L"FelthavenStandinEngineView";

LRESULT CALLBACK viewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_SIZE:
        // Size and focus are recorded so that tests can see the host resize and focus the view; a
        // size line reads like view size 800x600.
        record("view size " + std::to_string(LOWORD(lparam)) + "x" + std::to_string(HIWORD(lparam)));
        return 0;
    case WM_SETFOCUS:
        record("view focus");
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        // Fills the area to be painted with one solid green, so the view shows on screen.
        HBRUSH felt = CreateSolidBrush(RGB(0x1E, 0x7A, 0x46));
        FillRect(dc, &paint.rcPaint, felt);
        DeleteObject(felt);
        EndPaint(window, &paint);
        return 0;
    }
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

bool registerViewClass()
{
    WNDCLASSW windowClass{};
    HINSTANCE instance = thisModule();
    // A class already registered by an earlier controller is reused; when registration fails the
    // controller gets no view.
    if (GetClassInfoW(instance, kViewClass, &windowClass))
        return true;
    windowClass.lpfnWndProc = viewProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kViewClass;
    return RegisterClassW(&windowClass) != 0;
}

void recordProject(const EmbedProjectDesc *project)
{
    // A missing description, or one whose structSize is smaller than this struct, records only
    // project invalid and none of its fields.
    if (!project || project->structSize < sizeof(EmbedProjectDesc)) {
        record("project invalid");
        return;
    }
    record("project assets " + utf8(project->assetsPath));
    record("project icu " + utf8(project->icuDataPath));
    record("project app " + utf8(project->appLibraryPath));
    // A NULL or empty entry name is recorded as (default).
    const bool namedEntry = project->entryPoint && *project->entryPoint;
    record(std::string("project entry ") + (namedEntry ? project->entryPoint : "(default)"));
    record("project args " + std::to_string(project->entryArgc));
    for (int i = 0; i < project->entryArgc; ++i)
        record("project arg " + std::to_string(i) + " " + hex(project->entryArgv ? project->entryArgv[i] : nullptr));
}

// Loads the application library from the path the project gives, as the engine would, and
// looks for a library by its bare name, as the engine does for what it loads on demand.
HMODULE loadApplication(const EmbedProjectDesc *project)
{
    HMODULE app = nullptr;
    if (project && project->appLibraryPath) {
        app = LoadLibraryW(project->appLibraryPath);
        record(app ? "app loaded " + moduleFileName(app) : std::string("app not loaded"));
    }
    // The bare name leaves the choice of folder to the system's search order, and the record shows
    // which file, if any, was found; the probe is freed at once.
    if (HMODULE probe = LoadLibraryW(L"standin_probe.dll")) {
        record("probe loaded " + moduleFileName(probe));
        FreeLibrary(probe);
    } else {
        record("probe not found");
    }
    return app;
}

} // namespace

extern "C" {

EmbedViewController *embedControllerCreate(int width, int height, const EmbedProjectDesc *project)
{
    record("controller create " + std::to_string(width) + "x" + std::to_string(height));
    recordProject(project);
    // The failure setting is read at each creation, so a test can change it between controllers.
    const int failure = state().settings.failure;
    // With no controller, no library is loaded and nothing is created, yet the project has already
    // been recorded.
    if (failure == StandinNoController) {
        record("controller none");
        return nullptr;
    }

    auto controller = std::make_unique<EmbedViewController>();
    controller->appLibrary = loadApplication(project);
    // Engine and view fail independently; the controller is returned either way, and the closing
    // line tells which parts it got, e.g. controller engine yes view no.
    if (failure != StandinNoEngine)
        controller->engine = std::make_unique<EmbedEngine>();
    if (failure != StandinNoView && registerViewClass()) {
        HWND window = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, width, height,
                                      HWND_MESSAGE, nullptr, thisModule(), nullptr);
        if (window) {
            controller->view = std::make_unique<EmbedView>();
            controller->view->window = window;
            // lastViewWindow always names the newest view's window.
            state().lastViewWindow = window;
        }
    }
    record(std::string("controller engine ") + (controller->engine ? "yes" : "no") + " view "
           + (controller->view ? "yes" : "no"));
    return controller.release();
}

void embedControllerDestroy(EmbedViewController *controller)
{
    if (!controller)
        return;
    if (controller->engine) {
        // Plug-ins are released in the order they were added, each recorded before its release,
        // and a NULL release function is skipped; all of this happens only when the controller has
        // an engine.
        for (EmbedEngine::Plugin &plugin : controller->engine->plugins) {
            record("plugin released " + plugin.registrarName);
            if (plugin.release)
                plugin.release(plugin.object);
        }
        record("engine shut down");
    }
    if (controller->view && controller->view->window) {
        // lastViewWindow is cleared only while it still names this view, so destroying an older
        // controller leaves a newer view's window recorded.
        if (state().lastViewWindow == controller->view->window)
            state().lastViewWindow = nullptr;
        DestroyWindow(controller->view->window);
    }
    // The application library is freed last, after the plug-ins and the view are gone.
    if (controller->appLibrary)
        FreeLibrary(controller->appLibrary);
    delete controller;
    record("controller destroy");
}

EmbedEngine *embedControllerEngine(EmbedViewController *controller)
{
    return controller ? controller->engine.get() : nullptr;
}

EmbedView *embedControllerView(EmbedViewController *controller)
{
    return controller ? controller->view.get() : nullptr;
}

bool embedControllerHandleTopLevelMessage(EmbedViewController *controller, HWND window, UINT message, WPARAM wparam,
                                          LPARAM lparam, LRESULT *result)
{
    (void)window;
    (void)wparam;
    (void)lparam;
    if (!controller)
        return false;
    State &s = state();
    // Every offered message is counted, whether consumed or not.
    ++s.hookCounts[message];
    // A consumed message of 0 means none is consumed; with result NULL only true is returned.
    if (s.settings.consumedMessage != 0 && message == s.settings.consumedMessage) {
        record("hook consumed " + std::to_string(message));
        if (result)
            *result = s.settings.consumedResult;
        return true;
    }
    return false;
}

HWND embedViewWindow(EmbedView *view)
{
    return view ? view->window : nullptr;
}

void embedEngineReloadSystemFonts(EmbedEngine *engine)
{
    record(engine ? "reload fonts" : "reload fonts without engine");
}

EmbedRegistrar *embedEngineRegistrar(EmbedEngine *engine, const char *pluginName)
{
    const std::string name = pluginName ? pluginName : "";
    if (!engine || state().settings.noRegistrar) {
        record("registrar " + name + " none");
        return nullptr;
    }
    record("registrar " + name);
    // operator[] inserts an empty slot for a new name, filled just once, so the same name always
    // yields the same registrar within this engine; a NULL name is handled as the empty name.
    std::unique_ptr<EmbedRegistrar> &registrar = engine->registrars[name];
    if (!registrar)
        registrar = std::make_unique<EmbedRegistrar>(EmbedRegistrar{name, engine});
    return registrar.get();
}

void embedRegistrarAddPlugin(EmbedRegistrar *registrar, void *plugin, void (*release)(void *))
{
    if (!registrar) {
        record("plugin added without registrar");
        return;
    }
    record("plugin added " + registrar->name);
    // The entry keeps its own copy of the registrar's name, which the release line reports later.
    registrar->engine->plugins.push_back({registrar->name, plugin, release});
}

UINT embedMonitorDpi(HMONITOR monitor)
{
    const Settings &settings = state().settings;
    // The DPI comes from the first source that answers: the set value, the per-monitor call, then
    // the screen's device caps; a set value of 144 returns 144 and records dpi 144 set.
    if (settings.dpi >= 0) {
        record("dpi " + std::to_string(settings.dpi) + " set");
        return static_cast<UINT>(settings.dpi);
    }
    if (!settings.perMonitorDpiMissing) {
        using GetDpiForMonitorFunction = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
        // shcore is loaded from System32 only and freed after each call; a missing function, a
        // failing call or an x DPI of 0 falls through to the screen.
        if (HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
            auto getDpiForMonitor = reinterpret_cast<GetDpiForMonitorFunction>(
                reinterpret_cast<void *>(GetProcAddress(shcore, "GetDpiForMonitor")));
            UINT x = 0;
            UINT y = 0;
            // 0: the effective DPI.
            const bool answered = getDpiForMonitor && SUCCEEDED(getDpiForMonitor(monitor, 0, &x, &y)) && x != 0;
            FreeLibrary(shcore);
            if (answered) {
                record("dpi " + std::to_string(x) + " monitor");
                return x;
            }
        }
    }
    HDC screen = GetDC(nullptr);
    // Without a screen device context the answer is 96, which is 100 %.
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    record("dpi " + std::to_string(dpi) + " device");
    return static_cast<UINT>(dpi);
}

void embedResyncOutputStreams(void)
{
    record("resync output streams");
}

// Controls for tests.

void standinReset(void)
{
    State &s = state();
    // Settings return to the environment, dropping every value set through the functions below;
    // lastViewWindow is kept.
    s.settings = settingsFromEnvironment();
    s.record.clear();
    s.hookCounts.clear();
}

void standinSetFailure(int failure)
{
    state().settings.failure = failure;
}

void standinSetDpi(int dpi)
{
    state().settings.dpi = dpi;
}

void standinSetPerMonitorDpiMissing(int missing)
{
    state().settings.perMonitorDpiMissing = missing != 0;
}

void standinSetNoRegistrar(int none)
{
    state().settings.noRegistrar = none != 0;
}

void standinSetConsumedMessage(UINT message, LRESULT result)
{
    state().settings.consumedMessage = message;
    state().settings.consumedResult = result;
}

void standinRecord(const char *line)
{
    // A NULL line is recorded as an empty line.
    record(line ? line : "");
}

int standinRecordCount(void)
{
    return static_cast<int>(state().record.size());
}

const char *standinRecordLine(int index)
{
    const std::vector<std::string> &lines = state().record;
    // Any index outside 0 to count minus 1 gives NULL.
    if (index < 0 || static_cast<size_t>(index) >= lines.size())
        return nullptr;
    return lines[static_cast<size_t>(index)].c_str();
}

int standinHookCount(UINT message)
{
    // find, unlike operator[], adds no entry for a message never offered, whose count is 0.
    const auto found = state().hookCounts.find(message);
    return found == state().hookCounts.end() ? 0 : found->second;
}

HWND standinLastViewWindow(void)
{
    return state().lastViewWindow;
}

} // extern "C"
