#pragma once

// What the first screen asks of the system the first time, read on a worker thread while the
// window is being made: the font configuration (every installed face, read once per program) and,
// on a desktop with a session bus, the connection to it that the accessibility bridge opens with
// the first widget that has an accessible name. Both are shared by the whole program, so the first
// screen finds them ready instead of waiting for them on the UI thread.
namespace StartWarmUp {

// Starts the worker once; later calls do nothing.
void begin();

} // namespace StartWarmUp
