#pragma once

#include "account_service_double.h"
#include "manual_clock.h"
#include "platform/file_picker.h"
#include "public/account_service.h"
#include "public/public_auth.h"
#include "public/public_auth_slot.h"
#include "public/public_session.h"
#include "public/social_ports.h"
#include "qt_print.h"
#include "run_task.h"
#include "test_support.h"
#include <gtest/gtest.h>

#include <QImage>
#include <QNetworkAccessManager>
#include <QWidget>

#include <memory>

class NavigationStack;
class QAbstractButton;

namespace SocialTesting {

using Json = AccountServiceDouble::Json;
using Response = AccountServiceDouble::Response;

// The cloud sign-in as the social views need it: an identity token for every request, and an
// account deletion that can be refused.
class FakeCloudAuth final : public PublicAuth
{
public:
    QCoro::Task<AuthIdentity> signInWithGoogle() override;
    QCoro::Task<AuthIdentity> signInWithFacebook() override;
    QCoro::Task<AuthIdentity> signInWithEmail(QString email, QString password) override;
    QCoro::Task<AuthIdentity> registerWithEmail(QString email, QString password, QString username) override;
    QCoro::Task<> sendPasswordResetEmail(QString email) override;
    QCoro::Task<> sendEmailVerification() override;
    QCoro::Task<std::optional<AuthIdentity>> reloadCurrentUser() override;
    QCoro::Task<std::optional<AuthIdentity>> completePendingSocialSignIn() override;
    QCoro::Task<> deleteSignedInAccount() override;
    QCoro::Task<> signOut() override;
    QCoro::Task<std::optional<QString>> identityToken() override;

    // Set: the cloud refuses to delete the account with this message.
    std::optional<QString> deletionRefusal;
    int deletions = 0;
};

// A file picker that answers with a fixed path (none: the player cancelled). Held, it stays open
// until choose() answers for the player.
class FixedFilePicker final : public FilePicker
{
public:
    QCoro::Task<std::optional<QString>> pickFile(QObject *context, QString title, Filter filter) override;
    // Whether the held picker is open.
    bool isOpen() const { return bool(m_pending); }
    // The held picker answers with `path` and closes.
    void choose(const std::optional<QString> &path);

    std::optional<QString> answer;
    bool hold = false;
    int asked = 0;
    Filter lastFilter;

private:
    std::function<void(std::optional<QString>)> m_pending;
};

// A signed-in public player ("ava", uid "uid-ava") whose account service is the scripted double on
// 127.0.0.1, a window with a screen stack, and the manual clock as the application's clock.
class SocialFixture : public ::testing::Test
{
public:
    // Delivers posted events and deferred deletions.
    static void flush();
    // Saves a grab of `widget` under the build's test-output folder.
    static QString savePicture(QWidget *widget, const QString &name);

protected:
    void SetUp() override;
    void TearDown() override;

    SocialPorts ports();
    // The own social profile route answers with `body`.
    void serveOwnProfile(const Json &body, int delayMs = 0);
    // A social profile: username, display name, online, game code, and anything else.
    static Json socialJson(const QString &username, const QString &displayName, bool online = false,
                           const QString &gameCode = QString());
    static Json friendJson(const QString &username, const QString &displayName, bool online, const QString &gameCode);
    // The requests the double saw for `method` whose path ends with `suffix`.
    QList<AccountServiceDouble::Request> requestsTo(const QByteArray &method, const QString &suffix) const;

    // Runs the event loop until `pred` holds.
    static bool waitFor(const std::function<bool()> &pred) { return TestingSupport::waitUntil(pred); }
    // A left click at `at` (in `widget`'s coordinates): press and release.
    static void click(QWidget *widget, QPointF at);
    static void clickCentre(QWidget *widget);
    static void pressKey(QWidget *widget, int key, const QString &text = QString());
    // The notice on screen, empty when there is none.
    static QString noticeText();

    ScopedManualClock app;
    ManualClock transferClock;
    AccountServiceDouble server;
    QNetworkAccessManager network;
    FakeCloudAuth *auth = nullptr;
    std::unique_ptr<PublicAuthSlot> slot;
    std::unique_ptr<AccountService> accounts;
    std::unique_ptr<PublicSession> session;
    FixedFilePicker picker;

    std::unique_ptr<QWidget> window;
    NavigationStack *stack = nullptr;
    QWidget *home = nullptr;
};

// Pictures made in memory for the photo cases.
namespace Pictures {

// A JPEG or PNG of `size` in one colour (the PNG with transparency when `alpha` is below 255).
QByteArray encoded(QSize size, const char *format, QColor colour = QColor(200, 60, 40), int alpha = 255);
// The JPEG with an APP1 EXIF block (orientation 6, a GPS IFD with a latitude) and a comment put in
// right after its start marker.
QByteArray withExif(const QByteArray &jpeg);
// The JPEG padded with comment blocks to exactly `total` bytes.
QByteArray paddedTo(const QByteArray &jpeg, qsizetype total);
// The markers of a JPEG in order (0xE1 for APP1, 0xFE for a comment, ...).
QList<int> jpegMarkers(const QByteArray &jpeg);
// The chunk types of a PNG in order ("IHDR", "tEXt", ...).
QList<QByteArray> pngChunks(const QByteArray &png);
// Writes `bytes` to a temporary file and gives its path (kept until the process ends).
QString tempFile(const QByteArray &bytes, const QString &suffix);

} // namespace Pictures

} // namespace SocialTesting
