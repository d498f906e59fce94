/*
 * Draws the public cash-game lobby: a header, a quotation, the balance, five seat cards, the
 * live-table list and the wallet buttons. All data and actions live in a shared
 * PublicLobbyPageState, which is built from the services and a PublicLobbyView of callbacks. Each
 * view callback holds only a QPointer to the page, so it does nothing once the page is gone.
 * refresh() rewrites every widget from that state and runs on profile changes, redraw requests and
 * resizes. The state is started on the first show, and dialog callbacks reach it only through a
 * weak_ptr and only while it reports mounted().
 */
#include "public/public_lobby_page.h"

#include "platform/callback_task.h"
#include "platform/clock.h"
#include "public/information_page_links.h"
#include "public/mystery_box_overlay.h"
#include "public/own_profile_page.h"
#include "public/public_log_out_dialog.h"
#include "public/public_session.h"
#include "public/public_table_list_view.h"
#include "public/social_glyphs.h"
#include "ui/bottom_notice.h"
#include "ui/bottom_sheet.h"
#include "ui/lobby/lobby_glyphs.h"
#include "ui/lobby/lobby_style.h"
#include "ui/lobby/luxury_lobby_action_button.h"
#include "ui/lobby/luxury_lobby_scaffold.h"
#include "ui/lobby/play_private_instead_button.h"
#include "ui/navigation_stack.h"
#include "ui/progress_ring.h"
#include "wire/outside_text.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Length in milliseconds of the bot choices opening or closing.
constexpr int kBotChoicesMs = 180;
// Timer period of about 62 ticks per second while the bot choices animate.
constexpr int kAnimationTickMs = 16;
constexpr int kNoticeSeconds = 4;

QColor noticeColour()
{
    return QColor(0x32, 0x32, 0x32);
}

// Four suit symbols as rich text at the given pixel size, with the black suits light and the red
// suits red. A label showing this must be switched to RichText, because label() makes labels
// plain.
QString suitsRich(int pixelSize)
{
    return QStringLiteral("<span style='font-size:%1px'>"
                          "<span style='color:#F2F2F2'>\u2660</span>&nbsp;"
                          "<span style='color:#E53935'>\u2665</span>&nbsp;"
                          "<span style='color:#E53935'>\u2666</span>&nbsp;"
                          "<span style='color:#F2F2F2'>\u2663</span></span>")
        .arg(pixelSize);
}

// Makes a word-wrapped label that takes its text colour from the palette's WindowText role.
QLabel *label(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(parent);
    // Plain: the header carries the player's username. The suit rows set rich text themselves.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    l->setWordWrap(true);
    return l;
}

// A dark rounded card with a thin border.
class LobbyCard : public QWidget
{
public:
    // The border is a translucent cyan unless the caller passes another colour; the header card
    // passes gold.
    explicit LobbyCard(QWidget *parent = nullptr, QColor border = QColor(0, 229, 255, 70))
        : QWidget(parent)
        , m_border(border)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the 1-px border on pixel centres so it is not cut off at the
        // widget edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(m_border, 1));
        p.setBrush(QColor(10, 22, 40, 205));
        p.drawRoundedRect(r, 16, 16);
    }

private:
    QColor m_border;
};

// A seat card: title, subtitle, badge and an optional note; gold when highlighted. Dimmed to 55 %
// while the page is busy, when it does nothing.
class SeatCard : public QAbstractButton
{
public:
    // The title is the button text, and the accessible name is built at once from all four texts.
    SeatCard(const QString &title, const QString &subtitle, const QString &badge, const QString &note, bool highlight,
             QWidget *parent)
        : QAbstractButton(parent)
        , m_subtitle(subtitle)
        , m_badge(badge)
        , m_note(note)
        , m_highlight(highlight)
    {
        setText(title);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        refreshAccessibleName();
    }

    void setBadge(const QString &badge)
    {
        // An unchanged badge skips the rebuild of the accessible name and the repaint.
        if (m_badge == badge)
            return;
        m_badge = badge;
        refreshAccessibleName();
        update();
    }
    QString badge() const { return m_badge; }
    QString subtitle() const { return m_subtitle; }
    // Dimming only changes the paint; clicks still arrive, so each click handler checks busy
    // itself.
    void setDimmed(bool dimmed)
    {
        if (m_dimmed == dimmed)
            return;
        m_dimmed = dimmed;
        update();
    }
    bool isDimmed() const { return m_dimmed; }

    // A card is 70 px tall, or 88 px with the note row, which is drawn 58 px from the top.
    QSize sizeHint() const override { return QSize(360, m_note.isEmpty() ? 70 : 88); }
    QSize minimumSizeHint() const override { return QSize(200, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The opacity applies to everything drawn after it, including the border and the badge.
        p.setOpacity(m_dimmed ? 0.55 : 1.0);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        shape.addRoundedRect(r, 16, 16);
        if (m_highlight) {
            // Highlighted cards get a three-stop gradient from the top-left to the bottom-right
            // corner; the others get a flat dark fill.
            QLinearGradient g(r.topLeft(), r.bottomRight());
            g.setColorAt(0, QColor::fromRgba(0xFF8B6914));
            g.setColorAt(0.5, QColor::fromRgba(0xFFE8C872));
            g.setColorAt(1, QColor::fromRgba(0xFFD4AF37));
            p.fillPath(shape, g);
        } else {
            p.fillPath(shape, QColor(10, 22, 40, 215));
        }
        // Focus shows as a 2-px pen and, on dark cards, a stronger cyan (alpha 220 instead of 90).
        p.setPen(QPen(m_highlight ? QColor(255, 246, 214) : QColor(0, 229, 255, hasFocus() ? 220 : 90),
                      hasFocus() ? 2.0 : 1.2));
        p.drawPath(shape);
        const QColor ink = m_highlight ? LobbyStyle::pageColor() : QColor(255, 255, 255);
        const QColor soft = m_highlight ? QColor(5, 13, 26, 190) : QColor(255, 255, 255, 180);

        // The badge at the right.
        const QFont badgeFont = LobbyStyle::font(11, 800);
        // The pill is the text width plus 20 px of padding and sits 14 px from the right edge. For
        // example, 50 px of badge text makes a 70-px pill.
        const double badgeWidth = QFontMetricsF(badgeFont).horizontalAdvance(m_badge) + 20;
        const QRectF badge(r.right() - 14 - badgeWidth, r.top() + 14, badgeWidth, 24);
        p.setPen(Qt::NoPen);
        p.setBrush(m_highlight ? QColor(5, 13, 26, 210) : LobbyStyle::withAlpha(LobbyStyle::cyan(), 0.16));
        p.drawRoundedRect(badge, 12, 12);
        p.setFont(badgeFont);
        p.setPen(m_highlight ? LobbyStyle::lightGold() : LobbyStyle::cyan());
        p.drawText(badge, Qt::AlignCenter, m_badge);

        const double left = r.left() + 18;
        // The title and subtitle get the width from 18 px inside the left edge up to 10 px short
        // of the badge.
        const double room = badge.left() - 10 - left;
        p.setFont(LobbyStyle::font(17, 900));
        p.setPen(ink);
        p.drawText(QRectF(left, r.top() + 12, room, 24), Qt::AlignLeft | Qt::AlignVCenter, text());
        p.setFont(LobbyStyle::font(12.5, 500));
        p.setPen(soft);
        p.drawText(QRectF(left, r.top() + 36, room, 20), Qt::AlignLeft | Qt::AlignVCenter, m_subtitle);
        if (!m_note.isEmpty()) {
            p.setFont(LobbyStyle::font(10.5, 800));
            p.setPen(m_highlight ? QColor(5, 13, 26, 160) : LobbyStyle::headingColor());
            // The note runs below the badge, so it may use the full width less 36 px of margins.
            p.drawText(QRectF(left, r.top() + 58, r.width() - 36, 18), Qt::AlignLeft | Qt::AlignVCenter, m_note);
        }
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Return and Enter click the card too; every other key goes to the base button handling.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

private:
    QString text() const { return QAbstractButton::text(); }
    void refreshAccessibleName()
    {
        // Example: "HEADS-UP, Play one bot, VS BOT"; setBadge rebuilds it, so a screen reader then
        // hears "CLOSE".
        QString name = QAbstractButton::text() + QStringLiteral(", ") + m_subtitle + QStringLiteral(", ") + m_badge;
        if (!m_note.isEmpty())
            name += QStringLiteral(", ") + m_note;
        setAccessibleName(name);
    }

    QString m_subtitle;
    QString m_badge;
    QString m_note;
    bool m_highlight;
    bool m_dimmed = false;
};

SeatCard *seatCard(QAbstractButton *button)
{
    // The cast is unchecked, so it is only valid for the five cards built as SeatCard.
    return static_cast<SeatCard *>(button);
}

QToolButton *roundButton(const QIcon &icon, const QString &tip, QWidget *parent)
{
    // A 42-px square with a 21-px border radius draws as a circle; the tooltip also serves as the
    // accessible name.
    auto *b = new QToolButton(parent);
    b->setIcon(icon);
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setFixedSize(42, 42);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QToolButton { background: rgba(10, 22, 40, 190); border: 1px solid rgba(0, 229, "
                                    "255, 120); border-radius: 21px; }"
                                    "QToolButton:disabled { background: rgba(10, 22, 40, 110); border-color: "
                                    "rgba(255, 255, 255, 40); }"
                                    "QToolButton:focus { border: 2px solid #D4AF37; }"));
    return b;
}

// The round portrait of the quotation card: a person on a gold ring.
class QuotePortrait : public QWidget
{
public:
    explicit QuotePortrait(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(56, 56);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 1.5-px inset keeps the 2-px gold ring inside the 56-px widget.
        const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        QRadialGradient g(r.center(), r.width() / 2);
        g.setColorAt(0, QColor(0x1F, 0x3A, 0x5C));
        g.setColorAt(1, QColor(0x0A, 0x16, 0x28));
        p.setBrush(g);
        p.setPen(QPen(LobbyStyle::gold(), 2));
        p.drawEllipse(r);
        LobbyGlyphs::paint(p, LobbyGlyph::person, r.adjusted(12, 10, -12, -12), LobbyStyle::lightGold());
    }
};

// The lambdas of the view hand out these tasks; a coroutine keeps nothing of a lambda that may go.
QCoro::Task<CameraConsentChoice> askConsent(QPointer<PublicLobbyPage> page)
{
    // If the page has already gone, the answer is cancel without asking.
    if (!page)
        co_return CameraConsentChoice::cancel;
    co_return co_await page->askCameraConsent();
}

QCoro::Task<QString> openTableOver(QPointer<PublicLobbyPage> page, LobbyTableEntry entry)
{
    // An empty string stands for "no result" when the page has already gone.
    if (!page)
        co_return QString();
    co_return co_await page->openTable(std::move(entry));
}

} // namespace

QCoro::Task<CameraConsentChoice> PublicLobbyPage::askCameraConsent()
{
    // Without a consent hook the task finishes at once with cancel.
    if (!m_hooks.cameraConsent)
        return []() -> QCoro::Task<CameraConsentChoice> { co_return CameraConsentChoice::cancel; }();
    // The hook and host are copied into the callback, so it does not read m_hooks later.
    auto consent = m_hooks.cameraConsent;
    QWidget *host = this;
    return CallbackTask::await<CameraConsentChoice>(
        [consent, host](std::function<void(CameraConsentChoice)> answer) { consent(host, std::move(answer)); },
        CameraConsentChoice::cancel);
}

PublicLobbyPage::PublicLobbyPage(PublicLobbyServices services, SocialPorts social, PublicLobbyHooks hooks,
                                 QWidget *parent)
    : QWidget(parent)
    , m_social(social)
    , m_hooks(std::move(hooks))
    , m_clock(services.clock ? *services.clock : Clock::instance())
{
    setObjectName(QStringLiteral("PublicLobbyPage"));
    // Every view callback checks this guard, so one arriving after the page is destroyed does
    // nothing.
    QPointer<PublicLobbyPage> self(this);
    PublicLobbyView view;
    view.redraw = [self] {
        if (self)
            self->refresh();
    };
    view.snack = [self](const QString &text) {
        if (self)
            BottomNotice::show(self, text, noticeColour(), kNoticeSeconds);
    };
    view.askConsent = [self]() { return askConsent(self); };
    view.openTable = [self](LobbyTableEntry entry) { return openTableOver(self, std::move(entry)); };
    Clock *clock = &m_clock;
    // The overlay receives the page's own clock, the same one the animation reads.
    view.showMysteryBox = [self, clock](qint64 chips, const QString &kind) {
        if (self)
            showMysteryBoxOverlay(self, chips, kind, {}, clock);
    };
    view.signedOut = [self] {
        if (self && self->m_hooks.onSignedOut)
            self->m_hooks.onSignedOut();
    };
    // The state is shared so that dialog callbacks can hold a weak_ptr to it instead of a pointer
    // to the page.
    m_state = std::make_shared<PublicLobbyPageState>(services, std::move(view));
    // Profile changes (balance, username, refills) redraw the page.
    connect(&m_state->session(), &PublicSession::profileChanged, this, &PublicLobbyPage::refresh);

    m_back = roundButton(LobbyGlyphs::icon(LobbyGlyph::arrowBack, Qt::white), QStringLiteral("Back"), this);
    connect(m_back, &QToolButton::clicked, this, &PublicLobbyPage::back);
    auto *trailing = new QWidget(this);
    auto *trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(8);
    m_logOut = roundButton(SocialGlyphs::icon(SocialGlyph::logout, Qt::white, 20), QStringLiteral("Log out"), trailing);
    connect(m_logOut, &QToolButton::clicked, this, &PublicLobbyPage::logOut);
    m_profile = roundButton(LobbyGlyphs::icon(LobbyGlyph::person, Qt::white), QStringLiteral("Profile"), trailing);
    connect(m_profile, &QToolButton::clicked, this, &PublicLobbyPage::openProfile);
    trailingRow->addWidget(m_logOut);
    trailingRow->addWidget(m_profile);

    LuxuryLobbyScaffold::Fields fields;
    fields.content = buildContent();
    fields.leading = m_back;
    fields.trailing = trailing;
    fields.maxWidth = 470;
    fields.backdrop = LuxuryLobbyBackdrop::insidePublic;
    fields.translucentFooter = true;
    fields.veil = true;
    fields.evening = false;
    // The scaffold reports evening switches to the state. refresh() pushes the state back only
    // when the two differ, which stops the two from echoing each other.
    fields.eveningChanged = [self](bool evening) {
        if (self)
            self->m_state->_setEveningLobby(evening);
    };
    fields.links = InformationPageLinks::forFooter();
    m_scaffold = new LuxuryLobbyScaffold(std::move(fields), this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scaffold);

    // A repeating timer that stays stopped until the heads-up card is clicked.
    m_botAnimation = m_clock.createTimer();
    m_botAnimation->setSingleShot(false);
    connect(m_botAnimation.get(), &Timer::timeout, this, &PublicLobbyPage::animateBotChoices);
    // The first draw happens before start(), so the page shows its empty defaults (balance 0,
    // tables waiting).
    refresh();
}

PublicLobbyPage::~PublicLobbyPage()
{
    // The timer is stopped before the state is disposed, so no animation tick runs during
    // teardown.
    m_botAnimation->stop();
    m_state->dispose();
}

void PublicLobbyPage::start()
{
    // showEvent calls this on every show; the flag lets only the first one start the state.
    if (m_started)
        return;
    m_started = true;
    m_state->start();
}

bool PublicLobbyPage::isNarrow() const
{
    return !LobbyStyle::isWide(this);
}

QString PublicLobbyPage::quotation()
{
    return QStringLiteral("\u201CThe cards fall where they will; how you play them is yours.\u201D");
}

// The column order is: header, quotation, balance, three seat cards, bot choices, tables, buy,
// refill, private play, busy bar.
QWidget *PublicLobbyPage::buildContent()
{
    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(buildHeader());
    column->addWidget(buildQuotation());
    column->addWidget(buildBalance());

    QPointer<PublicLobbyPage> self(this);
    auto *six = new SeatCard(QStringLiteral("PLAY 6-MAX"), QStringLiteral("The table to join"), QStringLiteral("6-MAX"),
                             QStringLiteral("CAMERA IS OPTIONAL"), true, content);
    six->setObjectName(QStringLiteral("sixMaxCard"));
    connect(six, &QAbstractButton::clicked, this, [this] {
        // The busy check is what blocks the action, because a dimmed card still emits clicked.
        if (!m_state->busy)
            m_state->_autoJoin(6);
    });
    m_sixMax = six;
    auto *ten = new SeatCard(QStringLiteral("10-MAX"), QStringLiteral("Full ring, no camera"), QStringLiteral("10-MAX"),
                             QString(), false, content);
    ten->setObjectName(QStringLiteral("tenMaxCard"));
    connect(ten, &QAbstractButton::clicked, this, [this] {
        if (!m_state->busy)
            m_state->_autoJoin(10);
    });
    m_tenMax = ten;
    auto *headsUp = new SeatCard(QStringLiteral("HEADS-UP"), QStringLiteral("Play one bot"), QStringLiteral("VS BOT"),
                                 QString(), false, content);
    headsUp->setObjectName(QStringLiteral("headsUpCard"));
    connect(headsUp, &QAbstractButton::clicked, this, [this] {
        if (m_state->busy)
            return;
        // The animation starts from the current m_botOpen value, so a click mid-animation reverses
        // smoothly from where the panel is.
        m_state->setBotChoicesOpen(!m_state->botChoicesOpen);
        m_botOpenFrom = m_botOpen;
        m_botAnimationStart = m_clock.monotonicMs();
        m_botAnimation->start(kAnimationTickMs);
        // The first frame is drawn at once, without waiting 16 ms for the timer.
        animateBotChoices();
    });
    m_headsUp = headsUp;
    column->addWidget(six);
    column->addWidget(ten);
    column->addWidget(headsUp);

    m_botChoices = new QWidget(content);
    m_botChoices->setObjectName(QStringLiteral("botChoices"));
    auto *bots = new QVBoxLayout(m_botChoices);
    bots->setContentsMargins(18, 0, 0, 0);
    bots->setSpacing(10);
    auto *medium = new SeatCard(QStringLiteral("MEDIUM BOT"), QStringLiteral("A looser opponent"),
                                QStringLiteral("CASUAL"), QString(), false, m_botChoices);
    medium->setObjectName(QStringLiteral("mediumBotCard"));
    connect(medium, &QAbstractButton::clicked, this, [this] {
        if (!m_state->busy)
            m_state->_botDuel(QStringLiteral("medium"));
    });
    auto *pro = new SeatCard(QStringLiteral("PRO BOT"), QStringLiteral("A stronger opponent"), QStringLiteral("PRO"),
                             QString(), false, m_botChoices);
    pro->setObjectName(QStringLiteral("proBotCard"));
    connect(pro, &QAbstractButton::clicked, this, [this] {
        if (!m_state->busy)
            m_state->_botDuel(QStringLiteral("pro"));
    });
    m_mediumBot = medium;
    m_proBot = pro;
    bots->addWidget(medium);
    bots->addWidget(pro);
    // The choices start fully collapsed: zero height and hidden.
    m_botChoices->setMaximumHeight(0);
    m_botChoices->hide();
    column->addWidget(m_botChoices);

    column->addWidget(buildTablesSection());

    m_buy = new LuxuryLobbyActionButton(
        QStringLiteral("Buy more chips"), LobbyGlyph::cards, false, [this] { buyChips(); },
        LuxuryLobbyActionButton::Options(), content);
    m_buy->setObjectName(QStringLiteral("buyChips"));
    column->addWidget(m_buy, 0, Qt::AlignHCenter);
    m_refill = new LuxuryLobbyActionButton(
        QStringLiteral("Claim free 5000"), LobbyGlyph::chip, false, [this] { m_state->_refill(); },
        LuxuryLobbyActionButton::Options().inPokerGreen(), content);
    m_refill->setObjectName(QStringLiteral("refill"));
    column->addWidget(m_refill, 0, Qt::AlignHCenter);
    m_playPrivate = new PlayPrivateInsteadButton([this] { playPrivateInstead(); }, true, false, content);
    column->addWidget(m_playPrivate);
    m_busyBar = new QProgressBar(content);
    m_busyBar->setObjectName(QStringLiteral("busyBar"));
    // A 0..0 range turns the progress bar into an endless busy indicator.
    m_busyBar->setRange(0, 0);
    m_busyBar->setTextVisible(false);
    m_busyBar->setFixedHeight(3);
    m_busyBar->setStyleSheet(QStringLiteral("QProgressBar { background: rgba(255,255,255,30); border: none; }"
                                            "QProgressBar::chunk { background: #00E5FF; }"));
    m_busyBar->hide();
    column->addWidget(m_busyBar);
    return content;
}

// Builds two header forms: a card for narrow windows and a one-line strip for wide ones. refresh()
// shows one of them.
QWidget *PublicLobbyPage::buildHeader()
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_headerCard = new LobbyCard(box, LobbyStyle::withAlpha(LobbyStyle::gold(), 0.55));
    m_headerCard->setObjectName(QStringLiteral("headerCard"));
    auto *card = new QVBoxLayout(m_headerCard);
    card->setContentsMargins(18, 14, 18, 14);
    card->setSpacing(4);
    m_headerSuits = label(suitsRich(20), LobbyStyle::font(20, 700), Qt::white, m_headerCard);
    // label() set plain text, so the suits row has to switch to rich text after it is built.
    m_headerSuits->setTextFormat(Qt::RichText);
    m_headerSuits->setAlignment(Qt::AlignCenter);
    // Screen readers get the bare symbols instead of the markup.
    m_headerSuits->setAccessibleName(QStringLiteral("\u2660 \u2665 \u2666 \u2663"));
    m_headerTitle =
        label(QStringLiteral("FELTHAVEN CASINO"), LobbyStyle::font(22, 900), LobbyStyle::gold(), m_headerCard);
    m_headerTitle->setAlignment(Qt::AlignCenter);
    m_headerSubtitle =
        label(QStringLiteral("Corvane"), LobbyStyle::font(13, 600), QColor(255, 255, 255, 200), m_headerCard);
    m_headerSubtitle->setAlignment(Qt::AlignCenter);
    card->addWidget(m_headerSuits);
    card->addWidget(m_headerTitle);
    card->addWidget(m_headerSubtitle);
    m_headerStrip = label(QStringLiteral("PUBLIC CASH GAMES"), LobbyStyle::font(15, 900), LobbyStyle::gold(), box);
    m_headerStrip->setObjectName(QStringLiteral("headerStrip"));
    m_headerStrip->setContentsMargins(4, 6, 4, 6);
    layout->addWidget(m_headerCard);
    layout->addWidget(m_headerStrip);
    return box;
}

QWidget *PublicLobbyPage::buildQuotation()
{
    m_quoteCard = new LobbyCard(this);
    m_quoteCard->setObjectName(QStringLiteral("quotationCard"));
    auto *row = new QHBoxLayout(m_quoteCard);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    row->addWidget(new QuotePortrait(m_quoteCard), 0, Qt::AlignTop);
    auto *words = new QVBoxLayout;
    words->setSpacing(4);
    words->addWidget(
        label(QStringLiteral("TABLE WISDOM"), LobbyStyle::font(10.5, 800), LobbyStyle::headingColor(), m_quoteCard));
    QFont italic = LobbyStyle::font(14, 500);
    italic.setItalic(true);
    words->addWidget(label(quotation(), italic, Qt::white, m_quoteCard));
    words->addWidget(label(QStringLiteral("\u2014 Old Felthaven dealer"), LobbyStyle::font(11.5, 600),
                           LobbyStyle::lightGold(), m_quoteCard));
    row->addLayout(words, 1);
    return m_quoteCard;
}

QWidget *PublicLobbyPage::buildBalance()
{
    m_balanceCard = new LobbyCard(this);
    m_balanceCard->setObjectName(QStringLiteral("balanceCard"));
    auto *row = new QHBoxLayout(m_balanceCard);
    row->setContentsMargins(18, 12, 18, 12);
    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    m_balanceLabel =
        label(QStringLiteral("Balance"), LobbyStyle::font(11.5, 800), LobbyStyle::headingColor(), m_balanceCard);
    m_balanceValue = label(QStringLiteral("0"), LobbyStyle::font(24, 900), Qt::white, m_balanceCard);
    m_balanceValue->setObjectName(QStringLiteral("balanceValue"));
    words->addWidget(m_balanceLabel);
    words->addWidget(m_balanceValue);
    row->addLayout(words, 1);
    m_balanceSuits = label(suitsRich(18), LobbyStyle::font(18, 700), Qt::white, m_balanceCard);
    m_balanceSuits->setTextFormat(Qt::RichText);
    m_balanceSuits->setWordWrap(false);
    row->addWidget(m_balanceSuits, 0, Qt::AlignVCenter);
    return m_balanceCard;
}

// The section holds a title strip with a refresh button, then three alternatives that refresh()
// switches between: a waiting ring, an empty card and the table list.
QWidget *PublicLobbyPage::buildTablesSection()
{
    auto *section = new QWidget(this);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(8);
    auto *strip = new LobbyCard(section);
    auto *stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(14, 6, 6, 6);
    auto *icon = new QLabel(strip);
    icon->setPixmap(LobbyGlyphs::icon(LobbyGlyph::cards, LobbyStyle::gold(), 20).pixmap(20, 20));
    stripRow->addWidget(icon);
    m_tablesTitle = label(QStringLiteral("Live tables"), LobbyStyle::font(14, 900), LobbyStyle::gold(), strip);
    m_tablesTitle->setObjectName(QStringLiteral("tablesTitle"));
    stripRow->addWidget(m_tablesTitle, 1);
    m_refresh = roundButton(LobbyGlyphs::icon(LobbyGlyph::refresh, Qt::white), QStringLiteral("Refresh"), strip);
    m_refresh->setFixedSize(36, 36);
    // The smaller 36-px button needs an 18-px radius to stay round, so the shared style sheet is
    // patched.
    m_refresh->setStyleSheet(m_refresh->styleSheet().replace(QStringLiteral("21px"), QStringLiteral("18px")));
    connect(m_refresh, &QToolButton::clicked, this, [this] { m_state->_requestTables(); });
    stripRow->addWidget(m_refresh);
    layout->addWidget(strip);

    m_tablesWaiting = new ProgressRing(28, section);
    layout->addWidget(m_tablesWaiting, 0, Qt::AlignHCenter);

    m_tablesEmptyCard = new LobbyCard(section);
    m_tablesEmptyCard->setObjectName(QStringLiteral("tablesEmptyCard"));
    auto *empty = new QVBoxLayout(m_tablesEmptyCard);
    empty->setContentsMargins(18, 16, 18, 16);
    m_tablesEmptySuits = label(suitsRich(18), LobbyStyle::font(18, 700), Qt::white, m_tablesEmptyCard);
    m_tablesEmptySuits->setTextFormat(Qt::RichText);
    m_tablesEmptySuits->setAlignment(Qt::AlignCenter);
    m_tablesEmpty = label(QString(), LobbyStyle::font(13.5, 600), QColor(255, 255, 255, 215), m_tablesEmptyCard);
    m_tablesEmpty->setObjectName(QStringLiteral("tablesEmpty"));
    m_tablesEmpty->setAlignment(Qt::AlignCenter);
    empty->addWidget(m_tablesEmptySuits);
    empty->addWidget(m_tablesEmpty);
    layout->addWidget(m_tablesEmptyCard);

    m_tableList = new PublicTableListView(section);
    m_tableList->onActivate = [this](const PublicTable &table) {
        // Rows activated while busy are ignored.
        if (!m_state->busy)
            m_state->_joinTable(table);
    };
    layout->addWidget(m_tableList);
    return section;
}

// Rewrites every widget from the state alone, so calling it again with an unchanged state gives
// the same result.
void PublicLobbyPage::refresh()
{
    const PublicLobbyPageState &s = *m_state;
    const bool narrow = isNarrow();
    const std::optional<UserProfile> &profile = s.session().profile();

    // Header.
    m_headerCard->setVisible(narrow);
    m_headerStrip->setVisible(!narrow);
    const QString username = profile ? OutsideText::shownName(profile->username) : QString();
    // Example: with a profile, the subtitle reads "<shown name> · Corvane"; without one, just
    // "Corvane".
    m_headerSubtitle->setText(profile ? username + QStringLiteral(" \u00b7 Corvane") : QStringLiteral("Corvane"));
    m_headerStrip->setText(profile ? QStringLiteral("PUBLIC CASH GAMES \u00b7 ") + username
                                   : QStringLiteral("PUBLIC CASH GAMES"));
    m_quoteCard->setVisible(narrow);

    // Balance.
    const qint64 balance = profile ? profile->balance : 0;
    m_balanceLabel->setText(narrow ? QStringLiteral("YOUR STACK") : QStringLiteral("Balance"));
    // Example: a balance of 12500 shows "12500 chips" when narrow and "12500" when wide; with no
    // profile it shows 0.
    m_balanceValue->setText(narrow ? QString::number(balance) + QStringLiteral(" chips") : QString::number(balance));
    m_balanceSuits->setVisible(narrow);

    // Seat cards.
    for (QAbstractButton *card : {m_sixMax, m_tenMax, m_headsUp, m_mediumBot, m_proBot})
        seatCard(card)->setDimmed(s.busy);
    // The heads-up badge reads CLOSE while the bot choices are open.
    seatCard(m_headsUp)->setBadge(s.botChoicesOpen ? QStringLiteral("CLOSE") : QStringLiteral("VS BOT"));

    // Tables.
    m_tablesTitle->setText(narrow ? QStringLiteral("TABLES IN PLAY") : QStringLiteral("Live tables"));
    m_refresh->setEnabled(!s.busy);
    // Before loading only the ring shows; after loading, an empty list shows the empty card and a
    // non-empty one shows the list.
    m_tablesWaiting->setVisible(!s.tablesLoaded);
    const bool empty = s.tablesLoaded && s.tables.isEmpty();
    m_tablesEmptyCard->setVisible(empty);
    // The suits on the empty card show only in narrow windows and never in the offline message.
    m_tablesEmptySuits->setVisible(empty && !s.serverOffline && narrow);
    if (s.serverOffline)
        m_tablesEmpty->setText(PublicLobbyPageState::offlineText());
    else if (narrow)
        m_tablesEmpty->setText(
            QStringLiteral("No tables running yet \u2014 take a seat above and deal the first hand."));
    else
        m_tablesEmpty->setText(QStringLiteral("No open tables yet \u2014 hit Auto-join to start one."));
    m_tableList->setNarrow(narrow);
    // The list is only reset when its contents differ from the state's tables.
    if (m_tableList->tables() != s.tables)
        m_tableList->setTables(s.tables);
    m_tableList->setInteractive(!s.busy);
    m_tableList->setVisible(s.tablesLoaded && !s.tables.isEmpty());

    // Wallet and the rest.
    m_buy->setEnabled(!s.busy);
    m_logOut->setEnabled(!s.busy);
    // The refill button shows only when a profile allows a free refill. Example: 3 remaining gives
    // "Claim free 5000 (3 left)".
    const bool refill = profile && profile->canFreeRefill;
    m_refill->setVisible(refill);
    if (refill)
        m_refill->setText(QStringLiteral("Claim free 5000 (") + QString::number(profile->freeRefillsRemaining)
                          + QStringLiteral(" left)"));
    m_refill->setEnabled(!s.busy);
    m_busyBar->setVisible(s.busy);
    // The setter is called only on a change, which avoids a loop with eveningChanged.
    if (m_scaffold && m_scaffold->evening() != s.eveningLobby)
        m_scaffold->setEvening(s.eveningLobby);
}

// Moves m_botOpen from m_botOpenFrom toward 1 (open) or 0 (closed) along an ease-out cubic curve.
void PublicLobbyPage::animateBotChoices()
{
    const double target = m_state->botChoicesOpen ? 1.0 : 0.0;
    const double elapsed = static_cast<double>(m_clock.monotonicMs() - m_botAnimationStart);
    const double t = std::clamp(elapsed / kBotChoicesMs, 0.0, 1.0);
    // Example: 90 ms into 180 gives t = 0.5 and eased = 1 − 0.5³ = 0.875. Opening from 0 with a
    // natural height of 150 px, the maximum height becomes round(131.25) = 131.
    const double eased = 1.0 - std::pow(1.0 - t, 3.0);
    m_botOpen = m_botOpenFrom + (target - m_botOpenFrom) * eased;
    const int natural = m_botChoices->layout()->sizeHint().height();
    m_botChoices->setMaximumHeight(static_cast<int>(std::lround(natural * m_botOpen)));
    // The panel is hidden once it reaches zero.
    m_botChoices->setVisible(m_botOpen > 0.0);
    if (t >= 1.0) {
        m_botAnimation->stop();
        // When fully open, the height cap is lifted so later layout changes are not clipped to the
        // last animated height.
        m_botChoices->setMaximumHeight(target > 0 ? QWIDGETSIZE_MAX : 0);
    }
}

QCoro::Task<QString> PublicLobbyPage::openTable(LobbyTableEntry entry)
{
    NavigationStack *stack = NavigationStack::of(this);
    // A table can open only when there is a navigation stack and a buildTable hook; otherwise the
    // result is an empty string.
    QWidget *table = (stack && m_hooks.buildTable) ? m_hooks.buildTable(entry) : nullptr;
    if (!table)
        co_return QString();
    const QVariant result =
        co_await CallbackTask::await<QVariant>([stack, table](std::function<void(QVariant)> answer) {
            stack->pushForResult(table, [answer](const QVariant &value) { answer(value); });
        });
    // The popped page's result value as text; a value that is not text gives an empty string.
    co_return result.toString();
}

void PublicLobbyPage::back()
{
    NavigationStack::popPage(this);
}

void PublicLobbyPage::openProfile()
{
    // The profile page may outlive the page, so its answer reaches the state only if the state
    // still exists and is mounted.
    std::weak_ptr<PublicLobbyPageState> weak = m_state;
    openOwnProfilePage(this, m_social, [weak](OwnProfileResult result) {
        auto state = weak.lock();
        if (!state || !state->mounted())
            return;
        // Logout ends the session; Join joins the friend's table only when the result carries a
        // table.
        if (result.kind == OwnProfileResult::Kind::Logout)
            state->_finishLogOut();
        else if (result.kind == OwnProfileResult::Kind::Join && result.join)
            state->_joinFriendTable(*result.join);
    });
}

void PublicLobbyPage::logOut()
{
    // Log-out is refused while busy, and confirmation is needed before _finishLogOut.
    if (m_state->busy)
        return;
    std::weak_ptr<PublicLobbyPageState> weak = m_state;
    confirmPublicLogOut(this, [weak](bool yes) {
        auto state = weak.lock();
        if (yes && state && state->mounted())
            state->_finishLogOut();
    });
}

void PublicLobbyPage::buyChips()
{
    if (m_state->busy)
        return;
    std::weak_ptr<PublicLobbyPageState> weak = m_state;
    // Buying goes through _purchase only when a product was chosen and the state is still mounted.
    openChipShopSheet(this, [weak](std::optional<QString> product) {
        auto state = weak.lock();
        if (product && state && state->mounted())
            state->_purchase(*product);
    });
}

void PublicLobbyPage::playPrivateInstead()
{
    // A hook takes precedence; otherwise everything that can be popped off the navigation stack is
    // popped.
    if (m_hooks.onPlayPrivate) {
        m_hooks.onPlayPrivate();
        return;
    }
    if (NavigationStack *stack = NavigationStack::of(this)) {
        while (stack->canPop())
            stack->pop();
    }
}

void PublicLobbyPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Narrow or wide depends on the width, so every resize redraws.
    refresh();
}

void PublicLobbyPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // start() runs only on the first show.
    start();
}

void PublicLobbyPage::keyPressEvent(QKeyEvent *event)
{
    // Escape acts like the Back button and is not passed on.
    if (event->key() == Qt::Key_Escape) {
        back();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Opens a bottom sheet listing the products and reports the chosen product id, or none, to
// onChosen.
void openChipShopSheet(QWidget *host, std::function<void(std::optional<QString>)> onChosen)
{
    // The content has no parent until BottomSheet::open takes it.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("chipShop"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(22, 18, 22, 22);
    column->setSpacing(12);
    column->addWidget(label(QStringLiteral("Buy chips"), LobbyStyle::font(20, 900), LobbyStyle::gold(), content));
    // The buttons and the closing callback share this choice; it stays none unless a product
    // button was pressed.
    auto chosen = std::make_shared<std::optional<QString>>();
    QPointer<QWidget> contentGuard(content);
    struct Product
    {
        QString title;
        QString price;
        QString id;
    };
    const Product products[] = {
        {QStringLiteral("5 000 chips"), QStringLiteral("15 kr"), QStringLiteral("5000_for_15")},
        {QStringLiteral("100 000 chips"), QStringLiteral("60 kr"), QStringLiteral("100000_for_60")},
    };
    for (const Product &product : products) {
        auto *choice = new QPushButton(content);
        choice->setObjectName(product.id);
        choice->setAccessibleName(product.title + QStringLiteral(", ") + product.price);
        choice->setCursor(Qt::PointingHandCursor);
        choice->setMinimumHeight(56);
        choice->setStyleSheet(QStringLiteral("QPushButton { background: rgba(255,255,255,18); border: 1px solid "
                                             "rgba(0,229,255,90); border-radius: 14px; }"
                                             "QPushButton:focus { border: 2px solid #D4AF37; }"));
        auto *row = new QHBoxLayout(choice);
        row->setContentsMargins(16, 8, 16, 8);
        auto *coin = new QLabel(choice);
        coin->setPixmap(LobbyGlyphs::icon(LobbyGlyph::chip, LobbyStyle::gold(), 24).pixmap(24, 24));
        row->addWidget(coin);
        row->addWidget(label(product.title, LobbyStyle::font(16, 800), Qt::white, choice), 1);
        row->addWidget(label(product.price, LobbyStyle::font(15, 800), LobbyStyle::lightGold(), choice));
        const QString id = product.id;
        // The connection uses content as its context, so it ends when the sheet content is
        // destroyed.
        QObject::connect(choice, &QPushButton::clicked, content, [chosen, id, contentGuard] {
            *chosen = id;
            // A press stores the id first, then dismisses the sheet that holds this content, if it
            // can still be found.
            if (BottomSheet *sheet = contentGuard ? BottomSheet::openOver(contentGuard) : nullptr)
                sheet->dismiss();
        });
        column->addWidget(choice);
    }
    column->addWidget(label(QStringLiteral("Mock purchase for now \u2014 no real payment yet."),
                            LobbyStyle::font(12, 500), QColor(255, 255, 255, 160), content));
    // The callback given to BottomSheet::open passes the stored choice to onChosen, and skips the
    // call if onChosen is empty.
    BottomSheet::open(host, content, BottomSheet::Options(), [chosen, onChosen = std::move(onChosen)] {
        if (onChosen)
            onChosen(*chosen);
    });
}
