#pragma once

#include <QString>

class QWidget;

// The splash screen: the product's logo where the window will be, held while the start-up steps run
// and removed once the root screen has drawn its first frame.
namespace SplashScreen {

// Starts reading the logo on a worker, so that the keep() after the first start-up steps finds it
// decoded.
void prefetchLogo();
// Shows the splash centred on where `window` will stand; it stays until remove().
void keep(QWidget *window);
// Whether a splash is on screen.
bool isUp();
// Removes the splash that keep() showed; nothing when none was kept. Throws std::runtime_error
// when the kept splash can no longer be removed (it is gone already).
void remove();

// The developer-log line of a failed removal: the error, a line break and the stack trace.
QString removalFailure(const QString &error, const QString &stackTrace);
// The calling thread's stack, one frame a line (empty where the platform cannot tell).
QString currentStackTrace();

} // namespace SplashScreen
