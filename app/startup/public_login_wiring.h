#pragma once

#include "public/public_login_page.h"

#include <functional>

class LifecycleSource;
class PublicPlayServices;
class QWidget;

// Where the sign-in page meets the program's public services: the page of its own that public play
// opens for a player who is not signed in, and the form the start panel embeds.
namespace PublicLoginWiring {

// The sign-in page's ports over these services and that life cycle (the application's when null).
PublicLoginPorts portsFor(PublicPlayServices &services, LifecycleSource *lifecycle = nullptr);

// Makes the start panel's embedded sign-in form, handed its play-private and signed-in actions.
using EmbeddedForm = std::function<QWidget *(std::function<void()> onPlayPrivate, std::function<void()> onSignedIn)>;
// The embedded form over these services; empty without services.
EmbeddedForm embeddedForm(PublicPlayServices *services, LifecycleSource *lifecycle = nullptr);

// Opens the sign-in page of its own, with no callbacks, over `context` with this run's services:
// what opening public play shows a player who is not signed in. onClosed runs once when its route
// (or the lobby that took its place) closes, at once when there is nothing to open.
PublicLoginPage *openForApplication(QWidget *context, std::function<void()> onClosed = {});

} // namespace PublicLoginWiring
