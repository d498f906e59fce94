#pragma once

// Controls and records of the stand-in engine library, for tests. The stand-in implements the
// engine's embedding interface with a plain Win32 child window as the view and records every
// call, one line each, in memory and, when FELTHAVEN_STANDIN_RECORD names a file, in that file.
//
// A test program may set it up through the functions below; a runner started as a separate
// process is set up through the environment:
//   FELTHAVEN_STANDIN_FAILURE   "engine" (no engine), "view" (no view) or "controller" (none)
//   FELTHAVEN_STANDIN_DPI       the DPI reported for every monitor
//   FELTHAVEN_STANDIN_NO_REGISTRAR  "1": registrars are none, as while the engine is not running
//   FELTHAVEN_STANDIN_RECORD    the file that receives the record

#include <windows.h>

#ifdef ENGINE_EMBEDDING_IMPLEMENTATION
#define STANDIN_API __declspec(dllexport)
#else
#define STANDIN_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum StandinFailure {
    StandinNoFailure = 0,
    StandinNoEngine = 1,
    StandinNoView = 2,
    StandinNoController = 3,
};

// Clears the record and the counts and returns to the settings of the environment.
STANDIN_API void standinReset(void);
STANDIN_API void standinSetFailure(int failure);
// The DPI reported for every monitor; below 0: ask the system.
STANDIN_API void standinSetDpi(int dpi);
// Behaves as on a system without the per-monitor DPI call.
STANDIN_API void standinSetPerMonitorDpiMissing(int missing);
STANDIN_API void standinSetNoRegistrar(int none);
// The top-level message hook consumes this message and answers it with the result.
STANDIN_API void standinSetConsumedMessage(UINT message, LRESULT result);

STANDIN_API void standinRecord(const char *line);
STANDIN_API int standinRecordCount(void);
// The line at the index, valid until the next reset; NULL outside the record.
STANDIN_API const char *standinRecordLine(int index);
// How often the top-level hook was offered the message.
STANDIN_API int standinHookCount(UINT message);
// The window of the most recently created view, or NULL.
STANDIN_API HWND standinLastViewWindow(void);

#ifdef __cplusplus
}
#endif
