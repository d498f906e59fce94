#pragma once

#include "engine/chips_table_state.h"
#include "engine_doubles.h"
#include "game_server_double.h"
#include "manual_clock.h"
#include "startup/public_sign_in_access.h"
#include "startup/table_screen_builder.h"
#include "startup/web_socket_manager.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

class QWidget;

namespace StartPanelSupport {

// Saves a grab of `widget` as `name`.png under the build's test-output folder; with `settle`, after
// the events waiting to be handled (layouts, and any queued step).
void savePicture(QWidget *widget, const QString &name, bool settle = true);
// Clicks the middle of `widget`.
void click(QWidget *widget);
// Sends a key press and release to `widget` (unhandled keys travel up to its parents).
void pressKey(QWidget *widget, int key);
// What a screen reader hears for `widget`.
QString accessibleName(QWidget *widget);
// The text of the top notice on screen, or empty.
QString noticeText();

// A sign-in whose restore answers when the test says so, and a signed-in player's table name.
class FakeSignIn : public QObject, public PublicSignInAccess
{
    Q_OBJECT
public:
    bool isSignedIn() const override { return signedIn; }
    QCoro::Task<bool> tryRestore() override;
    QString tableDisplayName() const override { return displayName; }

    void release() { emit released(); }

    bool signedIn = false;
    // The restore signs the player in.
    bool restoreSignsIn = false;
    bool holdRestore = false;
    QString displayName;
    int restores = 0;

signals:
    void released();
};

// A home table screen on a real link to the game-server double, as the running program builds it,
// with its own preference store and the test's manual clock.
struct Device
{
    std::unique_ptr<WebSocketManager> link;
    std::shared_ptr<TestDoubles::MemoryStore> store = std::make_shared<TestDoubles::MemoryStore>();
    TestDoubles::FakeLifecycle lifecycle;
    std::unique_ptr<ChipsTableState> screen;
};

// The ports of a device's screens.
TableScreenPorts portsFor(Device &device, Clock &clock);

} // namespace StartPanelSupport
