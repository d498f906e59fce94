#pragma once

#include <QCoroTask>

#include <functional>

class QWidget;

// The log-out question of public play ("Leave your Felthaven account on this device?") over
// `context`'s window. The answer is true only for "Log out"; "Cancel", a click outside and Escape
// answer false. Used by the own profile page and the lobby.
void confirmPublicLogOut(QWidget *context, std::function<void(bool)> onAnswer);
QCoro::Task<bool> confirmPublicLogOut(QWidget *context);
