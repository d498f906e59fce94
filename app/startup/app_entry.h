#pragma once

#include <QtGlobal>

class QWidget;

// The C entry of the application library, as the host program calls it.
extern "C" {
// Runs the application's start-up inside the host's top-level window. argv holds the command-line
// arguments after the program name, as UTF-8; they are not used. Returns 0 on success.
Q_DECL_EXPORT int felthaven_app_main(int argc, const char *const *argv, QWidget *window);
// Registers one native plug-in of the host under its channel name.
Q_DECL_EXPORT void felthaven_register_plugin(const char *name, void (*registerFn)());
}
