#include "platform/lazy_module.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>
#include <memory>
#include <unordered_map>

namespace LazyModule {

namespace {

// The folder of the file this code was loaded from (the application library).
QString ownFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&ownFolder), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

// The modules loaded so far. Their handles go at exit, so that Qt frees its own record of each;
// the modules themselves stay mapped until the process ends (what they made may still be in use).
std::unordered_map<QString, std::unique_ptr<QLibrary>> &modules()
{
    static std::unordered_map<QString, std::unique_ptr<QLibrary>> loaded;
    return loaded;
}

} // namespace

QFunctionPointer resolve(const QString &fileName, const char *symbol)
{
    std::unique_ptr<QLibrary> &module = modules()[fileName];
    if (!module) {
        // Only the module beside the library is loaded, never one found through the search path.
        module = std::make_unique<QLibrary>(QDir(ownFolder()).filePath(fileName));
        module->setLoadHints(QLibrary::PreventUnloadHint);
    }
    if (!module->isLoaded() && !module->load()) {
        qWarning().noquote() << "[modules] cannot load" << module->fileName() << ":" << module->errorString();
        return nullptr;
    }
    const QFunctionPointer entry = module->resolve(symbol);
    if (!entry)
        qWarning().noquote() << "[modules]" << module->fileName() << "has no entry" << symbol;
    return entry;
}

} // namespace LazyModule
