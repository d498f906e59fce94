/*
 * Test support for the social widgets: a local account-service double, a signed-in session and a
 * window whose navigation stack holds a lobby label. SetUp registers the login and account routes,
 * signs in as ava through a fake cloud sign-in, then clears the recorded requests so each test
 * sees only its own. ports() hands the session, the file picker and the app clock to the widgets
 * under test, while the account service runs on transferClock, so notice timing and network
 * time-outs are advanced separately. The event helpers deliver mouse and key events synchronously
 * and flush posted events. Pictures builds JPEG and PNG bytes, adds metadata or padding, lists
 * their markers or chunks and writes them to temporary files.
 */
#include "social_fixture.h"

#include "picture_support.h"
#include "platform/callback_task.h"
#include "platform/tls_trust.h"
#include "public/portrait_photo_cache.h"
#include "ui/globals.h"
#include "ui/navigation_stack.h"
#include "ui/top_notice.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace SocialTesting {

// Every sign-in call answers with an empty identity; the fixture signs in by handing its own
// AuthIdentity to signInAndLoad.
QCoro::Task<AuthIdentity> FakeCloudAuth::signInWithGoogle()
{
    co_return AuthIdentity{};
}
QCoro::Task<AuthIdentity> FakeCloudAuth::signInWithFacebook()
{
    co_return AuthIdentity{};
}
QCoro::Task<AuthIdentity> FakeCloudAuth::signInWithEmail(QString, QString)
{
    co_return AuthIdentity{};
}
QCoro::Task<AuthIdentity> FakeCloudAuth::registerWithEmail(QString, QString, QString)
{
    co_return AuthIdentity{};
}
QCoro::Task<> FakeCloudAuth::sendPasswordResetEmail(QString)
{
    co_return;
}
QCoro::Task<> FakeCloudAuth::sendEmailVerification()
{
    co_return;
}
QCoro::Task<std::optional<AuthIdentity>> FakeCloudAuth::reloadCurrentUser()
{
    co_return std::nullopt;
}
QCoro::Task<std::optional<AuthIdentity>> FakeCloudAuth::completePendingSocialSignIn()
{
    co_return std::nullopt;
}
// The count goes up before the refusal is checked, so refused deletions are counted too.
QCoro::Task<> FakeCloudAuth::deleteSignedInAccount()
{
    ++deletions;
    if (deletionRefusal)
        throw PublicAuthException(*deletionRefusal);
    co_return;
}
QCoro::Task<> FakeCloudAuth::signOut()
{
    co_return;
}
// The same fixed token is handed out each time one is asked for.
QCoro::Task<std::optional<QString>> FakeCloudAuth::identityToken()
{
    co_return QStringLiteral("token-of-ava");
}

// Without hold the set answer comes back at once; with hold the call parks its completion in
// m_pending and waits until choose() supplies a path.
QCoro::Task<std::optional<QString>> FixedFilePicker::pickFile(QObject *, QString, Filter filter)
{
    ++asked;
    lastFilter = filter;
    if (!hold) {
        const std::optional<QString> chosen = answer;
        co_return chosen;
    }
    std::function<void(std::function<void(std::optional<QString>)>)> open =
        [this](std::function<void(std::optional<QString>)> done) { m_pending = std::move(done); };
    const std::optional<QString> chosen = co_await CallbackTask::await<std::optional<QString>>(std::move(open));
    co_return chosen;
}

void FixedFilePicker::choose(const std::optional<QString> &path)
{
    // exchange empties m_pending before calling, so a second choose(), or one with nothing
    // pending, does nothing.
    if (auto done = std::exchange(m_pending, nullptr))
        done(path);
}

void SocialFixture::SetUp()
{
    ASSERT_TRUE(server.listen());
    // Login answers balance 5000 and the account route answers 4000, so a test can tell whether
    // the balance was read again after sign-in.
    server.on("POST", QStringLiteral("/api/users/login"),
              Response::json(200, Json{{"externalId", "uid-ava"}, {"username", "ava"}, {"balance", 5000}}));
    server.on("GET", QStringLiteral("/api/users/uid-ava"),
              Response::json(200, Json{{"username", "ava"}, {"balance", 4000}}));
    auto cloud = std::make_unique<FakeCloudAuth>();
    // The slot takes ownership of the fake; auth keeps a plain pointer to it for tests to set and
    // read.
    auth = cloud.get();
    slot = std::make_unique<PublicAuthSlot>(std::move(cloud));
    // transferClock is the account service's clock for its network timing, apart from app.clock,
    // which ports() gives to the widgets.
    accounts = std::make_unique<AccountService>(AccountServiceConfig{server.baseUrl(), TlsTrust::configuration()},
                                                network, slot->identityTokenProvider(), transferClock);
    session = std::make_unique<PublicSession>(*slot, *accounts);
    AuthIdentity ava;
    ava.uid = QStringLiteral("uid-ava");
    ava.provider = QStringLiteral("email");
    ava.email = QStringLiteral("ava@example.com");
    ava.emailVerified = true;
    // run drives the sign-in coroutine to its end; any error fails SetUp with its message.
    const auto signedIn = TestingSupport::run(session->signInAndLoad(ava));
    ASSERT_EQ(signedIn.error, nullptr) << signedIn.what();
    ASSERT_TRUE(session->isSignedIn());
    // Sign-in traffic is cleared so tests count only their own requests, and the photo cache is
    // emptied so no portrait carries over from one test to the next.
    server.clearRequests();
    PortraitPhotoCache::instance().clear();

    window = std::make_unique<QWidget>();
    window->resize(440, 860);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    stack = new NavigationStack(window.get());
    layout->addWidget(stack);
    // The lobby label is the home page that the sheets are opened from.
    home = new QLabel(QStringLiteral("Lobby"));
    stack->push(home);
    window->show();
    flush();
}

void SocialFixture::TearDown()
{
    // The notice is hidden before the window is destroyed, and flush then runs any deferred
    // deletions left behind.
    Globals::_hideTopNotice();
    window.reset();
    flush();
}

SocialPorts SocialFixture::ports()
{
    return SocialPorts{session.get(), &picker, &app.clock};
}

void SocialFixture::serveOwnProfile(const Json &body, int delayMs)
{
    server.on("GET", QStringLiteral("/api/users/uid-ava/social-profile"), Response::json(200, body, delayMs));
}

// socialJson and friendJson differ in their table defaults: small blind 10, 6 seats and faces on
// here; 25, 10 seats and faces off in friendJson.
Json SocialFixture::socialJson(const QString &username, const QString &displayName, bool online,
                               const QString &gameCode)
{
    return Json{{"username", username.toStdString()},
                {"displayName", displayName.toStdString()},
                {"description", ""},
                {"avatarIndex", 1},
                {"photoBase64", nullptr},
                {"isFriend", false},
                {"online", online},
                {"gameCode", gameCode.toStdString()},
                {"smallBlind", 10},
                {"maxSeats", 6},
                {"withFaces", true},
                {"giftCounts", Json::array()},
                {"friends", Json::array()}};
}

Json SocialFixture::friendJson(const QString &username, const QString &displayName, bool online,
                               const QString &gameCode)
{
    return Json{{"username", username.toStdString()},
                {"displayName", displayName.toStdString()},
                {"online", online},
                {"gameCode", gameCode.toStdString()},
                {"smallBlind", 25},
                {"maxSeats", 10},
                {"withFaces", false}};
}

QList<AccountServiceDouble::Request> SocialFixture::requestsTo(const QByteArray &method, const QString &suffix) const
{
    QList<AccountServiceDouble::Request> found;
    for (const auto &r : server.requests()) {
        // Matching on the end of the path lets a short suffix such as "/gifts" find
        // /api/users/uid-ava/gifts.
        if (r.method == method && r.path.endsWith(suffix))
            found.append(r);
    }
    return found;
}

void SocialFixture::flush()
{
    // Posted events go first, then DeferredDelete explicitly, since a plain sendPostedEvents
    // leaves deleteLater'd objects alone; processEvents then handles whatever these steps queued.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void SocialFixture::click(QWidget *widget, QPointF at)
{
    const QPointF global = widget->mapToGlobal(at);
    // Press and release land on the same point and are delivered synchronously to the widget
    // itself, so they make one click with no movement.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

void SocialFixture::clickCentre(QWidget *widget)
{
    click(widget, QPointF(widget->width() / 2.0, widget->height() / 2.0));
}

void SocialFixture::pressKey(QWidget *widget, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

QString SocialFixture::noticeText()
{
    TopNotice *notice = Globals::currentNotice();
    // An empty string means no notice is on screen.
    return notice ? notice->message() : QString();
}

QString SocialFixture::savePicture(QWidget *widget, const QString &name)
{
    return TestingSupport::savePicture(widget, QStringLiteral(SOCIAL_OUTPUT_DIR), name);
}

namespace Pictures {

QByteArray encoded(QSize size, const char *format, QColor colour, int alpha)
{
    // An alpha below 255 picks a format with an alpha channel; at 255 the picture is opaque.
    QImage image(size, alpha < 255 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    colour.setAlpha(alpha);
    image.fill(colour);
    // A second colour in the top left corner shows which way up the picture is.
    for (int y = 0; y < qMin(4, size.height()); ++y) {
        // Both loops are capped at 4, so a picture smaller than 4 by 4 is marked only where it has
        // pixels.
        for (int x = 0; x < qMin(4, size.width()); ++x)
            image.setPixelColor(x, y, QColor(20, 20, 220, alpha));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

namespace {

void put16(QByteArray &out, int v)
{
    // Big-endian: the high byte goes first.
    out.append(char((v >> 8) & 0xFF));
    out.append(char(v & 0xFF));
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, int(v >> 16));
    put16(out, int(v & 0xFFFF));
}

// Writes one 12-byte TIFF directory entry: tag, type and count, then a value field cut or
// zero-padded to exactly 4 bytes.
void entry(QByteArray &out, int tag, int type, quint32 count, const QByteArray &value)
{
    put16(out, tag);
    put16(out, type);
    put32(out, count);
    out.append(value.leftJustified(4, '\0', true));
}

QByteArray be32(quint32 v)
{
    QByteArray b;
    put32(b, v);
    return b;
}

} // namespace

QByteArray withExif(const QByteArray &jpeg)
{
    // A big-endian TIFF block: IFD0 with the orientation and the GPS pointer, then the GPS IFD.
    QByteArray tiff("MM\x00\x2A", 4);
    // IFD0 starts right after the 8-byte header.
    put32(tiff, 8);
    put16(tiff, 2);
    entry(tiff, 0x0112, 3, 1, QByteArray("\x00\x06\x00\x00", 4)); // orientation 6: turn right
    // 38 = 8 header bytes + 2 for the entry count + 2 entries of 12 + 4 for the next-IFD offset,
    // so the GPS IFD follows IFD0 directly.
    entry(tiff, 0x8825, 4, 1, be32(38));                          // the GPS IFD's offset
    // A zero next-IFD offset ends the chain after IFD0.
    put32(tiff, 0);
    put16(tiff, 2);
    entry(tiff, 0x0001, 2, 2, QByteArray("N\0\0\0", 4)); // latitude north
    // 68 = 38 + 2 for the count + 24 for the two entries + 4 for the next-IFD offset, which is
    // where the three rationals written below start.
    entry(tiff, 0x0002, 5, 3, be32(68));                 // latitude 59° 20' 0"
    put32(tiff, 0);
    for (quint32 v : {59u, 20u, 0u}) {
        // Each rational is a numerator followed by a denominator of 1, 8 bytes in all.
        put32(tiff, v);
        put32(tiff, 1);
    }
    QByteArray app1("\xFF\xE1", 2);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // The segment length counts its own two length bytes but not the marker.
    put16(app1, int(payload.size() + 2));
    app1 += payload;

    QByteArray comment("\xFF\xFE", 2);
    const QByteArray text("taken at home, 59.33 N 18.06 E");
    put16(comment, int(text.size() + 2));
    comment += text;
    // The new segments go straight after the first two bytes, ahead of every segment the encoder
    // wrote.
    return jpeg.left(2) + app1 + comment + jpeg.mid(2);
}

// Grows the file to total bytes with comment segments; each is marker, length and filler, segment
// bytes in all, with a length field of segment − 2, which caps one segment at 65537.
QByteArray paddedTo(const QByteArray &jpeg, qsizetype total)
{
    qsizetype extra = total - jpeg.size();
    QByteArray padding;
    while (extra > 0) {
        qsizetype segment = qMin<qsizetype>(extra, 65537);
        // A remainder of 1 to 3 bytes is too small for a segment, so this one gives up 4: extra
        // 65539 is split 65533 then 6 instead of 65537 then 2.
        if (extra - segment > 0 && extra - segment < 4)
            segment -= 4;
        QByteArray block("\xFF\xFE", 2);
        put16(block, int(segment - 2));
        block.append(QByteArray(segment - 4, 'x'));
        padding += block;
        extra -= segment;
    }
    return jpeg.left(2) + padding + jpeg.mid(2);
}

// Walks the segments from just after the first two bytes, reading each marker and its big-endian
// length, which includes the length bytes, so the next one starts at i + 2 + length. It stops at
// 0xDA, at a byte that is not 0xFF, or when fewer than 4 bytes remain.
QList<int> jpegMarkers(const QByteArray &jpeg)
{
    QList<int> markers;
    qsizetype i = 2;
    while (i + 4 <= jpeg.size() && uchar(jpeg.at(i)) == 0xFF) {
        const int marker = uchar(jpeg.at(i + 1));
        markers.append(marker);
        if (marker == 0xDA) // the picture data follows
            break;
        const int length = (uchar(jpeg.at(i + 2)) << 8) | uchar(jpeg.at(i + 3));
        i += 2 + length;
    }
    return markers;
}

// Skips the 8-byte signature and collects each chunk's 4-byte type; a chunk takes 12 bytes beyond
// its data, for its length, type and CRC.
QList<QByteArray> pngChunks(const QByteArray &png)
{
    QList<QByteArray> chunks;
    qsizetype i = 8;
    while (i + 8 <= png.size()) {
        const quint32 length = (quint32(uchar(png.at(i))) << 24) | (quint32(uchar(png.at(i + 1))) << 16)
                               | (quint32(uchar(png.at(i + 2))) << 8) | quint32(uchar(png.at(i + 3)));
        chunks.append(png.mid(i + 4, 4));
        i += 12 + qsizetype(length);
    }
    return chunks;
}

QString tempFile(const QByteArray &bytes, const QString &suffix)
{
    // The static directory lives until the program ends, and the counter gives each file its own
    // name, so earlier paths stay usable.
    static QTemporaryDir dir;
    static int n = 0;
    const QString path = dir.filePath(QStringLiteral("photo_%1%2").arg(++n).arg(suffix));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace Pictures

} // namespace SocialTesting
