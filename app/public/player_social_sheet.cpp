/*
 * Builds the bottom-sheet content that shows another public player's profile and lets the viewer
 * add them as a friend, join their table or send a gift. The loading, error, empty and profile
 * bodies are all built up front in one stacked layout, and showState picks one from body().
 * heightForWidth follows that choice so the sheet sizes to its content. start() runs a single
 * lookup by a key fixed at construction. Each action marks the sheet busy, awaits the session,
 * then replaces the whole profile with the reply and redraws. The free functions open the sheet,
 * start it and turn "Join their table" into the value reported when the sheet closes.
 */
#include "public/player_social_sheet.h"

#include "platform/callback_task.h"
#include "public/gift_tile.h"
#include "public/presence_status_label.h"
#include "public/profile_portrait.h"
#include "public/public_session.h"
#include "public/received_gifts_strip.h"
#include "public/social_glyphs.h"
#include "public/social_style.h"
#include "ui/bottom_sheet.h"
#include "ui/flow_layout.h"
#include "ui/globals.h"
#include "ui/lobby/fitted_label.h"
#include "ui/lobby/lobby_glyphs.h"
#include "ui/lobby/lobby_style.h"
#include "ui/progress_ring.h"
#include "wire/outside_text.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int kSideMargin = 18;
constexpr int kTopMargin = 12;
constexpr int kBottomMargin = 16;
// Loading and error bodies share this height, and heightForWidth reports it for both, so the sheet
// keeps one size from loading to a failure.
constexpr int kStateBoxHeight = 180;

// The short rounded bar at the top that shows the sheet can be dragged.
class DragHandle : public QWidget
{
public:
    explicit DragHandle(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(14);
        // Presses pass to the sheet's panel, which drags.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 70));
        // The 42 by 5 px bar is centred: x = (width - 42) / 2, e.g. 201 px for a 444 px wide
        // handle, 3 px below the top of the 14 px strip.
        p.drawRoundedRect(QRectF((width() - 42) / 2.0, 3, 42, 5), 2.5, 2.5);
    }
};

// Gives a fixed-height box that centres `inner`; a null `inner` leaves the box empty at the same
// height.
QWidget *stateBox(QWidget *inner, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setFixedHeight(kStateBoxHeight);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    if (inner)
        layout->addWidget(inner, 0, Qt::AlignCenter);
    return box;
}

// The colour goes through the palette's WindowText role, so it applies to the label's text without
// a style sheet.
FittedLabel *fittedLabel(int maxLines, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *l = new FittedLabel(maxLines, parent);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

} // namespace

// A missing current game code becomes an empty string, which joinButton compares with the
// profile's game code.
PlayerSocialSheet::PlayerSocialSheet(SocialPorts ports, std::optional<QString> username,
                                     std::optional<QString> displayName, std::optional<QString> currentGameCode,
                                     QWidget *parent)
    : QWidget(parent)
    , m_ports(ports)
    , m_lookupKey(lookupKey(username, displayName))
    , m_currentGameCode(currentGameCode.value_or(QString()))
{
    setObjectName(QStringLiteral("PlayerSocialSheet"));
    setAccessibleName(QStringLiteral("Player profile"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_stack = new QStackedLayout;
    outer->addLayout(m_stack);

    m_loadingBox = stateBox(new ProgressRing(36, this), this);
    m_loadingBox->setContentsMargins(kSideMargin, kTopMargin, kSideMargin, kBottomMargin);
    m_errorLabel = SocialStyle::label(QString(), LobbyStyle::font(15, 500), QColor(255, 255, 255, 220), this);
    m_errorLabel->setObjectName(QStringLiteral("sheetError"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorBox = stateBox(m_errorLabel, this);
    m_errorBox->layout()->setContentsMargins(kSideMargin, kTopMargin, kSideMargin, kBottomMargin);
    m_emptyBox = new QWidget(this);
    // Zero height here matches heightForWidth returning 0 for Body::Empty, so a lookup that finds
    // no player leaves no content area.
    m_emptyBox->setFixedHeight(0);

    m_scroll = new QScrollArea(this);
    SocialStyle::styleScroll(m_scroll);
    // No stop of its own for the keyboard: Tab goes from control to control and scrolls to each.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // Built once; showProfile only refills these widgets for each profile.
    m_column = buildProfileBody();
    m_scroll->setWidget(m_column);
    // The sheet's own colour shows through (the scroll area fills its widget by default).
    m_column->setAutoFillBackground(false);

    m_stack->addWidget(m_loadingBox);
    m_stack->addWidget(m_errorBox);
    m_stack->addWidget(m_emptyBox);
    // The order here does not decide what shows, since showState selects by widget rather than by
    // index.
    m_stack->addWidget(m_scroll);
    showState();
}

PlayerSocialSheet::~PlayerSocialSheet() = default;

// The trimmed username wins; only when it is absent or blank is the trimmed display name used.
// E.g. username "  " and display name " abc " give "abc"; both absent give an empty key.
QString PlayerSocialSheet::lookupKey(const std::optional<QString> &username, const std::optional<QString> &displayName)
{
    const QString user = username.value_or(QString()).trimmed();
    return user.isEmpty() ? displayName.value_or(QString()).trimmed() : user;
}

QWidget *PlayerSocialSheet::buildProfileBody()
{
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("sheetColumn"));
    column->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(kSideMargin, kTopMargin, kSideMargin, kBottomMargin);
    layout->setSpacing(12);

    layout->addWidget(new DragHandle(column));

    // Who the player is, and the friend action at the right end.
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    m_portrait = new ProfilePortrait(1, std::nullopt, 64, column);
    row->addWidget(m_portrait, 0, Qt::AlignVCenter);
    auto *who = new QVBoxLayout;
    who->setSpacing(2);
    // The names take the room the friend action leaves them, whatever their length.
    m_name = fittedLabel(2, LobbyStyle::font(19, 700), Qt::white, column);
    m_name->setObjectName(QStringLiteral("sheetDisplayName"));
    m_handle = fittedLabel(1, LobbyStyle::font(13, 500), QColor(255, 255, 255, 150), column);
    m_handle->setObjectName(QStringLiteral("sheetUsername"));
    m_presence = new PresenceStatusLabel(false, false, false, column);
    who->addWidget(m_name, 0, Qt::AlignLeft);
    who->addWidget(m_handle, 0, Qt::AlignLeft);
    who->addSpacing(2);
    who->addWidget(m_presence, 0, Qt::AlignLeft);
    // Stretch 1 gives the names all the width that the portrait and the fixed-size friend action
    // leave.
    row->addLayout(who, 1);

    m_addFriend = new QPushButton(QStringLiteral("Add friend"), column);
    m_addFriend->setObjectName(QStringLiteral("sheetAddFriend"));
    m_addFriend->setIcon(SocialGlyphs::icon(SocialGlyph::personAdd, LobbyStyle::cyan()));
    SocialStyle::styleOutlined(m_addFriend, LobbyStyle::cyan());
    m_addFriend->setMinimumHeight(38);
    m_addFriend->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_addFriend, &QPushButton::clicked, this, [this] { _addFriend(); });
    row->addWidget(m_addFriend, 0, Qt::AlignVCenter);

    // Takes the Add friend button's place at the row's right end once the player is a friend;
    // showProfile shows exactly one of the two.
    auto *chip = new QFrame(column);
    chip->setObjectName(QStringLiteral("sheetFriendChip"));
    chip->setAccessibleName(QStringLiteral("Friend"));
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    chip->setStyleSheet(QStringLiteral("#sheetFriendChip { background: rgba(74, 222, 128, 28); border: 1px solid "
                                       "rgba(74, 222, 128, 140); border-radius: 12px; }"));
    auto *chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(10, 5, 12, 5);
    chipRow->setSpacing(6);
    auto *tick = new QLabel(chip);
    const QColor green = QColor::fromRgba(0xFF4ADE80);
    tick->setPixmap(SocialGlyphs::icon(SocialGlyph::check, green, 16).pixmap(16, 16));
    chipRow->addWidget(tick);
    chipRow->addWidget(SocialStyle::label(QStringLiteral("Friend"), LobbyStyle::font(13, 700), green, chip));
    m_friendChip = chip;
    row->addWidget(chip, 0, Qt::AlignVCenter);
    layout->addLayout(row);

    m_join = new QPushButton(QStringLiteral("Join their table"), column);
    m_join->setObjectName(QStringLiteral("sheetJoin"));
    m_join->setIcon(LobbyGlyphs::icon(LobbyGlyph::login, QColor::fromRgba(0xFF04121F), 20));
    SocialStyle::stylePrimary(m_join);
    connect(m_join, &QPushButton::clicked, this, [this] {
        // Checked again at click time, and a profile that yields no join request emits nothing.
        if (m_busy || !m_profile)
            return;
        if (const std::optional<FriendTableJoin> join = m_profile->joinRequest())
            emit joinChosen(*join);
    });
    layout->addWidget(m_join);

    m_description = SocialStyle::label(QString(), LobbyStyle::font(15, 400), QColor(255, 255, 255, 225), column);
    m_description->setObjectName(QStringLiteral("sheetDescription"));
    m_description->setWordWrap(true);
    layout->addWidget(m_description);

    layout->addSpacing(4);
    layout->addWidget(SocialStyle::heading(QStringLiteral("Send a gift"), column));
    layout->addWidget(SocialStyle::label(QStringLiteral("Paid from your bank, not your table stack."),
                                         LobbyStyle::font(13, 400), QColor(255, 255, 255, 150), column));
    auto *gifts = new QWidget(column);
    auto *flow = new FlowLayout(gifts, 10, 10);
    // Each lambda holds its own copy of `kind`, so every tile keeps sending its gift after the
    // loop has moved on.
    for (const GiftKind &kind : GiftKind::catalogue()) {
        auto *tile = new GiftTile(kind, gifts);
        connect(tile, &GiftTile::clicked, this, [this, kind] { _sendGift(kind); });
        flow->addWidget(tile);
        m_giftTiles.append(tile);
    }
    layout->addWidget(gifts);

    layout->addSpacing(4);
    layout->addWidget(SocialStyle::heading(QStringLiteral("Gifts received"), column));
    m_received = new ReceivedGiftsStrip({}, column);
    layout->addWidget(m_received);
    return column;
}

// Only the first call loads; later calls do nothing, so the sheet never runs two lookups.
void PlayerSocialSheet::start()
{
    if (m_started)
        return;
    m_started = true;
    _load();
}

// Loading outranks an error and an error outranks a profile; with neither an error nor a profile
// the body is Empty, as after a lookup that found no player.
PlayerSocialSheet::Body PlayerSocialSheet::body() const
{
    if (m_loading)
        return Body::Loading;
    if (m_error)
        return Body::Error;
    return m_profile ? Body::Profile : Body::Empty;
}

// Null unless a profile is shown and the player is not yet a friend, so the pointer itself tells
// whether the action is offered.
QPushButton *PlayerSocialSheet::addFriendButton() const
{
    return body() == Body::Profile && !m_profile->isFriend ? m_addFriend : nullptr;
}

QWidget *PlayerSocialSheet::friendChip() const
{
    return body() == Body::Profile && m_profile->isFriend ? m_friendChip : nullptr;
}

// Offered only when the profile yields a join request for a table other than the viewer's own;
// e.g. equal game codes give null, and showProfile hides the button.
QPushButton *PlayerSocialSheet::joinButton() const
{
    if (body() != Body::Profile || !m_profile->joinRequest())
        return nullptr;
    return m_profile->gameCode != m_currentGameCode ? m_join : nullptr;
}

// updateGeometry at the end lets the layout above ask heightForWidth again, since the bodies
// differ in height.
void PlayerSocialSheet::showState()
{
    switch (body()) {
    case Body::Loading:
        m_stack->setCurrentWidget(m_loadingBox);
        break;
    case Body::Error:
        // body() gives Error only when m_error holds a value, so the dereference has a text to
        // read.
        m_errorLabel->setText(*m_error);
        m_stack->setCurrentWidget(m_errorBox);
        break;
    case Body::Empty:
        m_stack->setCurrentWidget(m_emptyBox);
        break;
    case Body::Profile:
        showProfile();
        m_stack->setCurrentWidget(m_scroll);
        break;
    }
    updateGeometry();
}

void PlayerSocialSheet::showProfile()
{
    const SocialProfile &p = *m_profile;
    m_portrait->setPortrait(p.avatarIndex, p.photoBase64);
    m_name->setFullText(OutsideText::shownName(p.displayName));
    m_handle->setFullText(QStringLiteral("@") + OutsideText::shownName(p.username));
    m_presence->setPresence(p.online, p.atTable());
    m_addFriend->setVisible(!p.isFriend);
    m_friendChip->setVisible(p.isFriend);
    // joinButton() already reads the new m_profile, so the button's visibility follows the same
    // rule as the accessor.
    m_join->setVisible(joinButton() != nullptr);
    // Both branches set the colour, because the label otherwise keeps the palette of the previous
    // text: dim for the placeholder, bright for a real description.
    if (p.description.isEmpty()) {
        m_description->setText(QStringLiteral("No description yet."));
        QPalette pal = m_description->palette();
        pal.setColor(QPalette::WindowText, QColor(255, 255, 255, 110));
        m_description->setPalette(pal);
    } else {
        m_description->setText(p.description);
        QPalette pal = m_description->palette();
        pal.setColor(QPalette::WindowText, QColor(255, 255, 255, 225));
        m_description->setPalette(pal);
    }
    m_received->setCounts(p.giftCounts);
    // The actions clear m_busy directly before calling showState; this call re-enables the buttons
    // and tiles to match.
    setBusy(m_busy);
}

void PlayerSocialSheet::setBusy(bool busy)
{
    m_busy = busy;
    m_addFriend->setEnabled(!busy);
    m_join->setEnabled(!busy);
    for (GiftTile *tile : std::as_const(m_giftTiles))
        tile->setEnabled(!busy);
}

// Loading and error give the fixed state height, Empty gives 0, and a profile gives the column's
// own height at that width.
int PlayerSocialSheet::heightForWidth(int width) const
{
    switch (body()) {
    case Body::Loading:
    case Body::Error:
        return kStateBoxHeight;
    case Body::Empty:
        return 0;
    case Body::Profile:
        return m_column->heightForWidth(width);
    }
    // Only reached for a value outside the four bodies.
    return 0;
}

// Prefers 480 px wide, with the height the current body needs at that width.
QSize PlayerSocialSheet::sizeHint() const
{
    return QSize(480, heightForWidth(480));
}

// The profile is not cleared first, so a failed load keeps any earlier profile while showing the
// error.
QCoro::Task<> PlayerSocialSheet::_load()
{
    QPointer<PlayerSocialSheet> self(this);
    m_loading = true;
    m_error.reset();
    showState();
    // An empty reply leaves m_profile empty, which body() reports as Empty.
    std::optional<SocialProfile> loaded;
    std::exception_ptr failure;
    // The failure is kept as an exception_ptr and turned into text only after the checks below, so
    // a deleted or closed sheet is never touched.
    try {
        loaded = co_await m_ports.session->loadSocial(m_lookupKey);
    } catch (...) {
        failure = std::current_exception();
    }
    // `self` turns null if the sheet was deleted during the await, which is why it is tested
    // before gone() or any member.
    if (!self || self->gone())
        co_return;
    if (failure)
        m_error = socialFailureText(failure);
    else
        m_profile = loaded;
    m_loading = false;
    showState();
}

QCoro::Task<> PlayerSocialSheet::_addFriend()
{
    // Ignored while another action runs or before a profile exists, so at most one request is in
    // flight.
    if (m_busy || !m_profile)
        co_return;
    QPointer<PlayerSocialSheet> self(this);
    // Copied before the await: the reply replaces m_profile, and the message should name the
    // player as shown when the viewer clicked.
    const QString shownName = OutsideText::shownName(m_profile->displayName);
    const QString username = m_profile->username;
    setBusy(true);
    std::optional<SocialProfile> reply;
    std::exception_ptr failure;
    try {
        reply = co_await m_ports.session->addFriend(username);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->gone())
        co_return;
    if (failure) {
        Globals::showSnackBarFun(this, 3, socialFailureText(failure));
    } else {
        // The whole profile is replaced by the reply, so isFriend, and with it the chip and
        // button, follow the reply.
        m_profile = reply;
        Globals::showSnackBarFun(this, 2, QStringLiteral("Added %1 as a friend.").arg(shownName));
    }
    // Cleared here rather than through setBusy; showState then re-enables the controls through
    // showProfile when a profile is shown.
    m_busy = false;
    showState();
}

QCoro::Task<> PlayerSocialSheet::_sendGift(GiftKind kind)
{
    if (m_busy || !m_profile)
        co_return;
    QPointer<PlayerSocialSheet> self(this);
    const QString shownName = OutsideText::shownName(m_profile->displayName);
    // Copied for the same reason as in _addFriend: the reply replaces m_profile before the message
    // is built.
    const QString username = m_profile->username;
    setBusy(true);
    std::optional<SocialProfile> reply;
    std::exception_ptr failure;
    try {
        reply = co_await m_ports.session->sendGift(username, kind.key);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->gone())
        co_return;
    if (failure) {
        Globals::showSnackBarFun(this, 3, socialFailureText(failure));
    } else {
        // The reply carries the new gift counts, which showProfile passes to the received-gifts
        // strip.
        m_profile = reply;
        Globals::showSnackBarFun(this, 2, QStringLiteral("Sent %1 to %2.").arg(kind.label, shownName));
    }
    m_busy = false;
    showState();
}

PlayerSocialSheet *showPublicPlayerSheet(QWidget *context, SocialPorts ports, std::optional<QString> username,
                                         std::optional<QString> displayName,
                                         std::function<void(std::optional<FriendTableJoin>)> onClosed,
                                         std::optional<QString> currentGameCode)
{
    // Without a context widget, its window or a session, nothing opens: a warning is logged,
    // onClosed still runs once with none, and the result is null.
    if (!context || !context->window() || !ports.session) {
        qWarning().noquote() << "player sheet: nothing to open it on";
        if (onClosed)
            onClosed(std::nullopt);
        return nullptr;
    }
    auto *content =
        new PlayerSocialSheet(ports, std::move(username), std::move(displayName), std::move(currentGameCode));
    // What the sheet closes with: set by "Join their table" just before it closes.
    auto chosen = std::make_shared<std::optional<FriendTableJoin>>();
    // The close callback may run after the content is gone, so it reaches it only through this
    // guard.
    QPointer<PlayerSocialSheet> guard(content);
    BottomSheet::Options options;
    options.background = SocialStyle::sheetColor();
    // On close the sheet is marked closed so late replies change nothing, then onClosed gets the
    // stored join, or none when closed any other way.
    BottomSheet *sheet = BottomSheet::open(context, content, options, [guard, chosen, onClosed = std::move(onClosed)] {
        if (guard)
            guard->markClosed();
        if (onClosed)
            onClosed(*chosen);
    });
    QPointer<BottomSheet> sheetGuard(sheet);
    // The sheet is the connection's context, so the connection ends with it; sheetGuard covers a
    // dismiss racing its deletion.
    QObject::connect(content, &PlayerSocialSheet::joinChosen, sheet, [sheetGuard, chosen](const FriendTableJoin &join) {
        *chosen = join;
        if (sheetGuard)
            sheetGuard->dismiss();
    });
    // Loading starts only after the sheet is open and the join wiring is in place.
    content->start();
    return content;
}

QCoro::Task<std::optional<FriendTableJoin>> showPublicPlayerSheet(QWidget *context, SocialPorts ports,
                                                                  std::optional<QString> username,
                                                                  std::optional<QString> displayName,
                                                                  std::optional<QString> currentGameCode)
{
    // Wraps the callback form: the task completes with whatever onClosed receives, including none
    // when nothing could be opened; [=] copies every argument into the starter.
    return CallbackTask::await<std::optional<FriendTableJoin>>(
        [=](std::function<void(std::optional<FriendTableJoin>)> done) {
            showPublicPlayerSheet(context, ports, username, displayName, std::move(done), currentGameCode);
        });
}
