#pragma once

#include <QtGlobal>

class QWidget;

// The C entry of the application library, as the host program calls it.
extern "C" {
// Runs the application's start-up inside the host's top-level window. argv holds the command-line
// arguments after the program name, as UTF-8; a link of the program's scheme among them is an
// e-mail action link. Returns 0 on success, 1 on failure, 2 when the start only handed its link to
// the program already running (the host then ends at once, with exit code 0, showing nothing), and
// 3 when a program already runs for this user but does not answer (the start has said so on its
// standard error; the host ends at once with a non-zero exit code, showing nothing).
Q_DECL_EXPORT int felthaven_app_main(int argc, const char *const *argv, QWidget *window);
// Registers one native plug-in of the host under its channel name.
Q_DECL_EXPORT void felthaven_register_plugin(const char *name, void (*registerFn)());
}
