#include "platform/lazy_module.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>

#include <dlfcn.h>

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

QHash<QString, QLibrary *> &modules()
{
    static QHash<QString, QLibrary *> loaded;
    return loaded;
}

} // namespace

QFunctionPointer resolve(const QString &fileName, const char *symbol)
{
    QLibrary *&module = modules()[fileName];
    if (!module) {
        // Only the module beside the library is loaded, never one found through the search path.
        module = new QLibrary(QDir(ownFolder()).filePath(fileName));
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
