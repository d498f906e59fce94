/*
 * Supplies the public sign-in page with ports drawn from the public-play services. The lambdas
 * hold the services through a QPointer, so after the services are destroyed a later call makes no
 * page and returns null.
 */
#include "startup/public_login_wiring.h"

#include "public/public_lobby_page.h"
#include "startup/app_lifecycle.h"
#include "startup/public_lobby_launcher.h"
#include "startup/public_play_services.h"

#include <QPointer>

namespace PublicLoginWiring {

PublicLoginPorts portsFor(PublicPlayServices &services, LifecycleSource *lifecycle)
{
    PublicLoginPorts ports;
    ports.auth = &services.authSlot();
    ports.startUp = &services.startUp();
    ports.accounts = &services.accounts();
    ports.session = &services.session();
    ports.deepLinks = services.deepLinkSource();
    ports.lifecycle = lifecycle ? lifecycle : &AppLifecycle::instance();
    ports.clock = services.clock();
    // After the sign-in, the public lobby takes the page's place.
    QPointer<PublicPlayServices> alive(&services);
    // The lobby page returned here is made but not pushed or started; the caller puts it in place.
    ports.makeLobbyPage = [alive](std::function<void()> onPlayPrivate, std::function<void()> onSignedOut) -> QWidget * {
        if (!alive)
            return nullptr;
        PublicLobbyLaunch launch = PublicLobbyLaunch::forServices(*alive);
        launch.onPlayPrivate = std::move(onPlayPrivate);
        launch.onSignedOut = std::move(onSignedOut);
        return makePublicLobbyPage(std::move(launch));
    };
    return ports;
}

EmbeddedForm embeddedForm(PublicPlayServices *services, LifecycleSource *lifecycle)
{
    // With no services, an empty EmbeddedForm is returned.
    if (!services)
        return {};
    QPointer<PublicPlayServices> alive(services);
    return [alive, lifecycle](std::function<void()> onPlayPrivate, std::function<void()> onSignedIn) -> QWidget * {
        if (!alive)
            return nullptr;
        return new PublicLoginPage(portsFor(*alive, lifecycle), std::move(onPlayPrivate), std::move(onSignedIn), true);
    };
}

PublicLoginPage *openForApplication(QWidget *context, std::function<void()> onClosed)
{
    PublicPlayServices *services = PublicPlayServices::application();
    // Without services no page opens, but onClosed still runs at once, as if the page had already
    // closed.
    if (!services) {
        if (onClosed)
            onClosed();
        return nullptr;
    }
    return openPublicLoginPage(context, portsFor(*services), {}, std::move(onClosed));
}

} // namespace PublicLoginWiring
