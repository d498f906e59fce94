#include "my_stopwatch.h"

#include "startup/storage_service.h"

void MyStopwatch::clearPersistentState()
{
    StorageService storage;
    storage.saveIntToStorage(kTotalTime, 0);
    storage.saveIntToStorage(kBlindTimerElapsed, 0);
    storage.saveIntToStorage(kBlindTimerSavedAt, 0);
    storage.saveBoolToStorage(kBlindTimerRunning, false);
}
