/*
 * Default bodies for the coroutine operations a port leaves unprovided: the settings page answers
 * none at once, each wallet operation throws PublicPlayError with the not-signed-in text, and the
 * navigation and shell operations complete at once with false, an empty profile result or nothing.
 */
#include "engine/engine_ports.h"

QCoro::Task<std::optional<ResultData>> EnginePages::openGameSettings(GameSettingsRequest request)
{
    (void)request;
    co_return std::nullopt;
}

namespace {

const QString kNotSignedIn = QStringLiteral("Bad state: Not signed in to public mode.");

} // namespace

QCoro::Task<void> PublicWallet::purchase(QString product)
{
    (void)product;
    // The error reaches the caller when it awaits the task; the co_return below only makes this
    // body a coroutine.
    throw PublicPlayError(kNotSignedIn);
    co_return;
}

QCoro::Task<void> PublicWallet::buyIn(qint64 amount)
{
    (void)amount;
    throw PublicPlayError(kNotSignedIn);
    co_return;
}

QCoro::Task<void> PublicWallet::cashOut(qint64 amount, std::optional<QString> roomId)
{
    (void)amount, (void)roomId;
    throw PublicPlayError(kNotSignedIn);
    co_return;
}

QCoro::Task<bool> PublicNavigation::tryRestore()
{
    co_return false;
}

QCoro::Task<void> PublicNavigation::openPublicGames(bool signedIn)
{
    (void)signedIn;
    co_return;
}

QCoro::Task<PublicNavigation::ProfileResult> PublicNavigation::openOwnProfile()
{
    // An empty result: no logout and no friend's table to join.
    co_return ProfileResult{};
}

QCoro::Task<PublicNavigation::ProfileResult>
PublicNavigation::openPlayerSheet(std::optional<QString> username, QString playerName, QString currentGameCode)
{
    (void)username, (void)playerName, (void)currentGameCode;
    co_return ProfileResult{};
}

QCoro::Task<void> PublicNavigation::signOut()
{
    co_return;
}

QCoro::Task<void> PublicNavigation::clearStartPanelSession()
{
    co_return;
}

QCoro::Task<> EngineAppShell::resetStartPanelSession()
{
    co_return;
}
