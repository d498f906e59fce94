#pragma once

#include <QFunctionPointer>
#include <QString>

// Parts of the application library that need a large library of their own (the chart, the sound
// output, the WebRTC layer) are built as modules beside it, "<name>.so" in the library's own
// folder, and loaded when they are first used: the program starts without them.
namespace LazyModule {

// The entry `symbol` of the module `fileName` beside this library, loading the module on the first
// call (it stays loaded); null, with a warning, when the module or its entry cannot be found.
QFunctionPointer resolve(const QString &fileName, const char *symbol);

} // namespace LazyModule
