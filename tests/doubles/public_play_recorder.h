/*
 * Each override appends one line with a fixed prefix to `log` and then returns, throws or changes
 * state as the public fields say at the time of the call. The money calls move walletBalance only
 * when they succeed, and the camera calls flip `bound`. The coroutines contain no co_await.
 * RecordingSheets keeps every sheet shown but only the latest callback, which answer() hands the
 * test's choice.
 */
#pragma once

// A public-play port that records what the table asks of it, in order, and answers as scripted:
// the wallet, the camera, the pages and the link switches around leaving a table.

#include "engine/engine_ports.h"
#include "public_play_double.h"

#include <QCoroTask>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace TestDoubles {

class RecordingPublicPlay : public TestDoubles::PublicPlayDouble
{
public:
    std::optional<QString> signedInUsername() const override { return username; }
    qint64 balance() const override { return walletBalance; }

    QCoro::Task<void> purchase(QString product) override
    {
        // The call is logged before the error check, so a failed purchase still shows in the log.
        log << QStringLiteral("purchase:") + product;
        if (!purchaseError.isEmpty())
            throw PublicPlayError(purchaseError);
        // Each successful purchase adds 5000, whatever the product.
        walletBalance += 5000;
        co_return;
    }
    QCoro::Task<void> buyIn(qint64 amount) override
    {
        log << QStringLiteral("buyIn:%1").arg(amount);
        // The hook runs before the error check, so a test can act in the middle of a buy-in even
        // when it then fails.
        if (duringBuyIn)
            duringBuyIn();
        if (!buyInError.isEmpty())
            throw PublicPlayError(buyInError);
        // No balance check: a buy-in larger than the balance leaves it negative.
        walletBalance -= amount;
        co_return;
    }
    QCoro::Task<void> cashOut(qint64 amount, std::optional<QString> roomId) override
    {
        log << QStringLiteral("cashOut:%1:%2").arg(amount).arg(roomId.value_or(QStringLiteral("<none>")));
        if (cashOutFailures > 0) {
            --cashOutFailures;
            throw PublicPlayError(QStringLiteral("Request failed (503)."));
        }
        walletBalance += amount;
        co_return;
    }
    void publishPresence(const TablePresence &p) override
    {
        // For example "presence:PUB1:25:10:plain".
        log << QStringLiteral("presence:%1:%2:%3:%4")
                   .arg(p.gameCode)
                   .arg(p.smallBlind)
                   .arg(p.maxSeats)
                   .arg(p.withFaces ? QStringLiteral("faces") : QStringLiteral("plain"));
    }
    void clearPresence() override { log << QStringLiteral("clearPresence"); }
    void saveResumeSeatNr(int seatNr) override { log << QStringLiteral("saveSeat:%1").arg(seatNr); }
    std::optional<int> storedResumeSeatNr() const override { return storedSeat; }

    QCoro::Task<void> bindCamera(bool cameraEnabled, QString gameCode, QString playerName) override
    {
        log << QStringLiteral("bindCamera:%1:%2:%3").arg(cameraEnabled ? "on" : "off", gameCode, playerName);
        // Set whether or not the camera is enabled; isCameraBound reports it until unbindCamera.
        bound = true;
        co_return;
    }
    QCoro::Task<void> enableCameraFeed() override
    {
        log << QStringLiteral("enableCamera");
        co_return;
    }
    QCoro::Task<void> disableCameraFeed() override
    {
        log << QStringLiteral("disableCamera");
        co_return;
    }
    QCoro::Task<void> unbindCamera() override
    {
        log << QStringLiteral("unbindCamera");
        bound = false;
        co_return;
    }
    bool isCameraBound() const override { return bound; }

    bool canGoBack() const override { return backAvailable; }
    void goBack() override { log << QStringLiteral("goBack"); }
    void openPrivateHome() override { log << QStringLiteral("openPrivateHome"); }
    void goBackWithResult(const QString &result) override { log << QStringLiteral("goBack:") + result; }
    bool isSignedIn() const override { return signedIn; }
    QCoro::Task<bool> tryRestore() override
    {
        log << QStringLiteral("tryRestore");
        co_return restores;
    }
    QCoro::Task<void> openPublicGames(bool signedInNow) override
    {
        log << QStringLiteral("openPublicGames:%1").arg(signedInNow ? "lobby" : "signIn");
        co_return;
    }
    bool openPublicLobby(std::function<void()> onClosed) override
    {
        log << QStringLiteral("openPublicLobby");
        // The callback is stored even when lobbyOpens is false, so a test can call lobbyClosed to
        // play the lobby closing.
        lobbyClosed = std::move(onClosed);
        return lobbyOpens;
    }
    QCoro::Task<ProfileResult> openOwnProfile() override
    {
        log << QStringLiteral("openOwnProfile");
        // Both profile calls answer with the same profileResult.
        co_return profileResult;
    }
    QCoro::Task<ProfileResult> openPlayerSheet(std::optional<QString> user, QString playerName,
                                               QString currentGameCode) override
    {
        log << QStringLiteral("openPlayerSheet:%1:%2:%3")
                   .arg(user.value_or(QStringLiteral("<none>")), playerName, currentGameCode);
        co_return profileResult;
    }
    QCoro::Task<void> signOut() override
    {
        log << QStringLiteral("signOut");
        co_return;
    }
    QCoro::Task<void> clearStartPanelSession() override
    {
        log << QStringLiteral("clearStartPanelSession");
        co_return;
    }
    void removeGameTableHandler() override { log << QStringLiteral("removeHandler"); }
    void restoreStartPanelHandler() override { log << QStringLiteral("restoreHandler"); }
    void setManualReconnect(bool manual) override { log << QStringLiteral("manualReconnect:%1").arg(manual); }
    void reconnectIfDown() override { log << QStringLiteral("reconnectIfDown"); }

    // What happened, one line per call.
    QStringList log;
    // The prefix is used as a regular expression anchored at the start, so "goBack" matches both
    // "goBack" and "goBack:<result>" lines.
    QStringList of(const QString &prefix) const { return log.filter(QRegularExpression(QLatin1Char('^') + prefix)); }

    std::optional<QString> username;
    qint64 walletBalance = 0;
    QString purchaseError;
    QString buyInError;
    std::function<void()> duringBuyIn;
    int cashOutFailures = 0;
    std::optional<int> storedSeat;
    bool bound = false;
    bool backAvailable = true;
    bool signedIn = true;
    bool restores = false;
    ProfileResult profileResult;
    std::function<void()> lobbyClosed;
    bool lobbyOpens = true;
};

// A dialogs port whose choice sheets wait for the test to answer them.
class RecordingSheets : public EngineDialogs
{
public:
    void showChoiceSheet(const ChoiceSheet &sheet, std::function<void(std::optional<int>)> onChosen) override
    {
        // A new sheet replaces the pending callback; an earlier sheet not yet answered is never
        // called back.
        sheets.append(sheet);
        pending = std::move(onChosen);
    }
    // Answers the open sheet (none: dismissed).
    void answer(std::optional<int> chosen)
    {
        // The callback is taken and cleared before it runs, so it can show a new sheet without
        // that sheet's callback being wiped; with nothing pending the answer does nothing.
        auto callback = std::move(pending);
        pending = nullptr;
        if (callback)
            callback(chosen);
    }
    QStringList labels() const
    {
        QStringList out;
        // Labels of the latest sheet only; empty before any sheet was shown.
        if (!sheets.isEmpty())
            for (const auto &e : sheets.last().entries)
                out << e.label;
        return out;
    }

    QList<ChoiceSheet> sheets;
    std::function<void(std::optional<int>)> pending;
};

} // namespace TestDoubles
