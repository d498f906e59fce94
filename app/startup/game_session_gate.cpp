#include "game_session_gate.h"

#include "engine/chips_table_state.h"
#include "startup/public_sign_in_access.h"
#include "table/chips_table.h"
#include "table/table_themes.h"
#include "ui/app_constants.h"
#include "ui/lobby/felthaven_loading_view.h"
#include "ui/lobby/lobby_images.h"
#include "ui/lobby/lobby_style.h"

#include <QDebug>
#include <QGridLayout>
#include <QMetaObject>
#include <QPainter>

namespace {

// A stored seat count is a table size only when it is one the lobby offers.
int tableSize(int maxSeats)
{
    return maxSeats == 2 || maxSeats == 6 || maxSeats == 10 ? maxSeats : 10;
}

// The first `max` characters (code points); a character is never cut in two.
QString firstCharacters(const QString &text, int max)
{
    const QList<uint> points = text.toUcs4();
    if (points.size() <= max)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), max);
}

} // namespace

GameSessionGate::GameSessionGate(PortsSource ports, ShortcutOffer offerShortcut, QWidget *parent)
    : QWidget(parent)
    , m_ports(std::move(ports))
    , m_offerShortcut(std::move(offerShortcut))
{
    setObjectName(QStringLiteral("GameSessionGate"));
    setAccessibleName(AppConstants::appName());
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_loading = new FelthavenLoadingView(this);
    layout->addWidget(m_loading, 0, 0, Qt::AlignCenter);

    // The loading ring is drawn first; the decision runs once the current step is over.
    QPointer<GameSessionGate> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->_boot();
        },
        Qt::QueuedConnection);
}

std::unique_ptr<ChipsTable> GameSessionGate::publicTableFrom(const PublicTableResume &record)
{
    PublicResumeSettings settings;
    settings.gameCode = record.gameCode;
    settings.playerName = record.playerName;
    settings.seatNr = record.seatNr;
    settings.smallBlind = record.smallBlind;
    settings.buyIn = record.buyIn;
    settings.maxSeats = tableSize(record.maxSeats);
    settings.withFaces = record.withFaces;
    settings.cameraEnabled = record.cameraEnabled;
    return ChipsTable::resumedPublicTable(settings);
}

std::optional<PublicTableResume> GameSessionGate::withPlayerName(PublicTableResume record,
                                                                 const QString &tableDisplayName)
{
    if (record.playerName.isEmpty()) {
        const QString name = tableDisplayName.trimmed();
        if (!name.isEmpty())
            record.playerName = firstCharacters(name, kMaxNameLength);
    }
    if (record.playerName.isEmpty())
        return std::nullopt;
    return record;
}

void GameSessionGate::prefetchHomePicture(PreferenceStore &store, QSize window, qreal deviceScale)
{
    try {
        if (PublicTableSession(store).load())
            return;
    } catch (const std::exception &) {
        // The gate reports an unreadable record when it decides; the home table opens then.
    }
    const QString picture = TableThemes::homeTablePicture(window.width());
    if (WideTable::isWide(window.width()))
        LobbyImages::prefetch(picture, window * deviceScale);
    else
        LobbyImages::prefetch(picture);
}

QCoro::Task<> GameSessionGate::_boot()
{
    QPointer<GameSessionGate> self(this);
    TableScreenPorts ports = m_ports ? m_ports() : TableScreenPorts::application();
    std::optional<PublicTableResume> record;
    try {
        if (ports.store)
            record = PublicTableSession(*ports.store).load();
    } catch (const std::exception &e) {
        qWarning().noquote() << "[gate] the stored public seat cannot be read:" << e.what();
    }

    QString displayName;
    if (record) {
        // The public table opens whatever the restore says; its own start-up deals with a missing
        // sign-in.
        std::shared_ptr<PublicSignInAccess> signIn = ports.publicSignIn;
        if (signIn) {
            try {
                (void)co_await signIn->tryRestore();
            } catch (const std::exception &e) {
                qWarning().noquote() << "[gate] restoring the public sign-in failed:" << e.what();
            }
            displayName = signIn->tableDisplayName();
        }
    }
    if (!self)
        co_return;
    if (record)
        record = withPlayerName(*record, displayName);

    std::unique_ptr<ChipsTable> table = record ? publicTableFrom(*record) : ChipsTable::homeTable();
    m_screen = buildTableScreen(std::move(table), std::move(ports), this);
    delete m_loading;
    m_loading = nullptr;
    static_cast<QGridLayout *>(layout())->addWidget(m_screen, 0, 0);
    m_screen->show();
    emit tableOpened();

    // The offer comes after the table's first frame (see eventFilter).
    m_screen->installEventFilter(this);
}

bool GameSessionGate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_screen && event->type() == QEvent::Paint) {
        // Once: the filter goes with the first frame.
        m_screen->removeEventFilter(this);
        // Once the frame is out.
        QMetaObject::invokeMethod(this, &GameSessionGate::offerShortcut, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void GameSessionGate::offerShortcut()
{
    if (m_offerShortcut)
        m_offerShortcut(this);
}

void GameSessionGate::paintEvent(QPaintEvent *)
{
    if (m_screen)
        return;
    QPainter p(this);
    p.fillRect(rect(), LobbyStyle::pageColor());
}
