#pragma once

// The runner's view of the UI engine's embedding library: the few operations it needs to start the
// engine inside a Win32 window, hand it the window's messages and register native plug-ins.
// The library behind it lives outside the runner; a plain C interface keeps each side's memory,
// runtime and exceptions its own.

#include <windows.h>

#include <stdbool.h>
#include <stddef.h>

#ifdef ENGINE_EMBEDDING_IMPLEMENTATION
#define ENGINE_EMBEDDING_API __declspec(dllexport)
#else
#define ENGINE_EMBEDDING_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct EmbedEngine EmbedEngine;
typedef struct EmbedView EmbedView;
typedef struct EmbedViewController EmbedViewController;
typedef struct EmbedRegistrar EmbedRegistrar;

// The engine project: where the engine finds its assets, its Unicode data and the application
// library, and what it passes to the application's entry. The library copies what it keeps.
typedef struct EmbedProjectDesc
{
    size_t structSize; // sizeof(EmbedProjectDesc)
    const wchar_t *assetsPath;
    const wchar_t *icuDataPath;
    const wchar_t *appLibraryPath;
    const char *entryPoint; // NULL or empty: the application's default entry
    int entryArgc;
    const char *const *entryArgv; // UTF-8 texts
} EmbedProjectDesc;

// Creates the engine over the project and a view of the given physical size, and starts the
// engine. Returns NULL only when nothing could be made; a controller may still lack its engine
// or its view, which the caller must check.
ENGINE_EMBEDDING_API EmbedViewController *embedControllerCreate(int width, int height, const EmbedProjectDesc *project);
// Shuts the engine down and destroys the view. NULL is ignored.
ENGINE_EMBEDDING_API void embedControllerDestroy(EmbedViewController *controller);
ENGINE_EMBEDDING_API EmbedEngine *embedControllerEngine(EmbedViewController *controller);
ENGINE_EMBEDDING_API EmbedView *embedControllerView(EmbedViewController *controller);
// Offers a message of the top-level window to the engine first. Returns true when the engine
// consumed it, with the message's result in *result.
ENGINE_EMBEDDING_API bool embedControllerHandleTopLevelMessage(EmbedViewController *controller, HWND window,
                                                               UINT message, WPARAM wparam, LPARAM lparam,
                                                               LRESULT *result);

ENGINE_EMBEDDING_API HWND embedViewWindow(EmbedView *view);

ENGINE_EMBEDDING_API void embedEngineReloadSystemFonts(EmbedEngine *engine);
// The registrar of a plug-in, by the plug-in's registration name; NULL while the engine is not
// running.
ENGINE_EMBEDDING_API EmbedRegistrar *embedEngineRegistrar(EmbedEngine *engine, const char *pluginName);
// Hands a plug-in's own object to the engine, which calls release(plugin) when it shuts down.
ENGINE_EMBEDDING_API void embedRegistrarAddPlugin(EmbedRegistrar *registrar, void *plugin,
                                                  void (*release)(void *plugin));

// The DPI of a monitor (96 is 100 %).
ENGINE_EMBEDDING_API UINT embedMonitorDpi(HMONITOR monitor);
// Makes the engine's own output streams follow the process's reopened standard streams.
ENGINE_EMBEDDING_API void embedResyncOutputStreams(void);

// A native plug-in's register function.
typedef void (*EmbedPluginRegisterFunction)(EmbedRegistrar *registrar);

#ifdef __cplusplus
}
#endif
