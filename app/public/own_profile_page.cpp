/*
 * Builds the player's own profile page on a NavigationStack. A stacked layout holds the loading,
 * error, empty and scrolled profile bodies; the profile body lets the player change avatar, photo
 * and description, see gifts and friends, log out or delete the account. openOwnProfilePage pushes
 * the page, and start() loads the profile and starts a periodic refresh. Each change runs as a
 * coroutine: it calls setBusy(true), awaits the session, clears m_busy and calls showState, whose
 * redraw ends the busy state. After each await, every coroutine rechecks the page through a
 * QPointer and gone() before touching members. finish pops the page with an OwnProfileResult, and
 * markClosed stops the timer.
 */
#include "public/own_profile_page.h"

#include "platform/callback_task.h"
#include "platform/clock.h"
#include "public/avatar_choice.h"
#include "public/friend_tile.h"
#include "public/pick_profile_image.h"
#include "public/player_social_sheet.h"
#include "public/profile_portrait.h"
#include "public/public_log_out_dialog.h"
#include "public/public_session.h"
#include "public/received_gifts_strip.h"
#include "public/social_glyphs.h"
#include "public/social_style.h"
#include "ui/focus_return.h"
#include "ui/globals.h"
#include "ui/lobby/centred_column.h"
#include "ui/lobby/lobby_style.h"
#include "ui/lobby/page_app_bar.h"
#include "ui/navigation_stack.h"
#include "ui/overlay_dialog.h"
#include "ui/progress_ring.h"
#include "wire/outside_text.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTextCursor>
#include <QVBoxLayout>

#include <utility>

namespace {

// Maximum width of the profile column inside the scroll area.
constexpr int kColumnMaxWidth = 560;

// Wraps inner in a box padded by 24 and centred both ways; used for the loading ring and the error
// text.
QWidget *centred(QWidget *inner, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(inner, 0, Qt::AlignCenter);
    return box;
}

} // namespace

OwnProfilePage::OwnProfilePage(SocialPorts ports, QWidget *parent)
    : QWidget(parent)
    , m_ports(ports)
    , m_refreshTimer(ports.clockOrDefault().createTimer())
{
    setObjectName(QStringLiteral("OwnProfilePage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, SocialStyle::pageColor());
    setPalette(pal);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_appBar = new PageAppBar(QStringLiteral("Profile"), SocialStyle::sheetColor(), false, this);
    connect(m_appBar, &PageAppBar::backRequested, this, &OwnProfilePage::back);
    // Stays usable while a change runs.
    m_appBarLogOut = new QPushButton(QStringLiteral("Log out"));
    m_appBarLogOut->setObjectName(QStringLiteral("appBarLogOut"));
    SocialStyle::styleText(m_appBarLogOut, SocialStyle::dangerColor());
    // The app bar's log-out is not disabled by setBusy, unlike the log-out button in the column.
    connect(m_appBarLogOut, &QPushButton::clicked, this, [this] { _logOut(); });
    m_appBar->addAction(m_appBarLogOut);
    outer->addWidget(m_appBar);

    m_stack = new QStackedLayout;
    outer->addLayout(m_stack, 1);
    m_loadingBox = centred(new ProgressRing(40, this), this);
    m_errorLabel = SocialStyle::label(QString(), LobbyStyle::font(16, 500), QColor(255, 255, 255, 220), this);
    m_errorLabel->setObjectName(QStringLiteral("profileError"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorBox = centred(m_errorLabel, this);
    m_emptyBox = new QWidget(this);

    m_scroll = new QScrollArea(this);
    SocialStyle::styleScroll(m_scroll);
    // The column is built here, which fills every member that showState and showProfile use.
    m_scroll->setWidget(new CentredColumn(buildBody(), kColumnMaxWidth, QMargins(20, 20, 20, 40)));
    // The page's own colour shows through (the scroll area fills its widget by default).
    m_scroll->widget()->setAutoFillBackground(false);

    m_stack->addWidget(m_loadingBox);
    m_stack->addWidget(m_errorBox);
    m_stack->addWidget(m_emptyBox);
    m_stack->addWidget(m_scroll);

    m_refreshTimer->setSingleShot(false);
    connect(m_refreshTimer.get(), &Timer::timeout, this, &OwnProfilePage::_refreshTick);
    // Shows the body selected by the current flags, before start() is called.
    showState();
}

OwnProfilePage::~OwnProfilePage()
{
    m_refreshTimer->stop();
    // The cover is released here as well as in markClosed, so a page destroyed while the file
    // picker is open also lets it go.
    m_pickerCover.release();
}

QWidget *OwnProfilePage::buildBody()
{
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("profileColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    // A 108-pixel portrait showing avatar 1 without a photo until the profile loads.
    m_portrait = new ProfilePortrait(1, std::nullopt, 108, column);
    layout->addWidget(m_portrait, 0, Qt::AlignHCenter);
    m_name = SocialStyle::label(QString(), LobbyStyle::font(26, 800), Qt::white, column);
    m_name->setObjectName(QStringLiteral("profileDisplayName"));
    m_name->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_name);
    m_handle = SocialStyle::label(QString(), LobbyStyle::font(14, 500), QColor(255, 255, 255, 150), column);
    m_handle->setObjectName(QStringLiteral("profileUsername"));
    m_handle->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_handle);

    m_upload = new QPushButton(QStringLiteral("Upload photo"), column);
    m_upload->setObjectName(QStringLiteral("uploadPhoto"));
    m_upload->setIcon(SocialGlyphs::icon(SocialGlyph::camera, LobbyStyle::cyan()));
    SocialStyle::styleOutlined(m_upload, LobbyStyle::cyan());
    connect(m_upload, &QPushButton::clicked, this, [this] { _upload(); });
    layout->addWidget(m_upload, 0, Qt::AlignHCenter);

    layout->addSpacing(8);
    layout->addWidget(SocialStyle::heading(QStringLiteral("Choose an avatar"), column));
    auto *avatars = new QHBoxLayout;
    avatars->setSpacing(4);
    // Avatars 1 to 5; each click sends its index, and m_avatars keeps them for setChosen and
    // setBusy.
    for (int i = 1; i <= 5; ++i) {
        auto *choice = new AvatarChoice(i, column);
        connect(choice, &AvatarChoice::clicked, this, [this, i] { _pickAvatar(i); });
        avatars->addWidget(choice);
        m_avatars.append(choice);
    }
    avatars->addStretch(1);
    layout->addLayout(avatars);

    layout->addSpacing(8);
    layout->addWidget(SocialStyle::heading(QStringLiteral("Description"), column));
    m_description = new QPlainTextEdit(column);
    m_description->setObjectName(QStringLiteral("profileDescription"));
    m_description->setAccessibleName(QStringLiteral("Description"));
    m_description->setPlaceholderText(QStringLiteral("Tell the table a bit about you…"));
    m_description->setTabChangesFocus(true);
    m_description->setFont(LobbyStyle::font(15, 400));
    m_description->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgba(255, 255, 255, 14); color: white;"
                                                " border: 1px solid rgba(0, 229, 255, 70); border-radius: 12px;"
                                                " padding: 8px; }"
                                                "QPlainTextEdit:focus { border: 1px solid #00E5FF; }"));
    // Three lines shown; more scroll.
    const int lineHeight = QFontMetrics(m_description->font()).lineSpacing();
    // Three lines of the font plus 30 for the padding, border and frame.
    m_description->setFixedHeight(3 * lineHeight + 30);
    // Every edit goes through limitDescription, which also keeps the counter up to date.
    connect(m_description, &QPlainTextEdit::textChanged, this, &OwnProfilePage::limitDescription);
    layout->addWidget(m_description);
    m_counter = SocialStyle::label(QStringLiteral("0/%1").arg(kDescriptionMax), LobbyStyle::font(12, 500),
                                   QColor(255, 255, 255, 140), column);
    m_counter->setObjectName(QStringLiteral("descriptionCounter"));
    m_counter->setAlignment(Qt::AlignRight);
    layout->addWidget(m_counter);

    m_save = new QPushButton(QStringLiteral("Save description"), column);
    m_save->setObjectName(QStringLiteral("saveDescription"));
    SocialStyle::stylePrimary(m_save);
    connect(m_save, &QPushButton::clicked, this, [this] { _saveDescription(); });
    layout->addWidget(m_save);

    layout->addSpacing(8);
    layout->addWidget(SocialStyle::heading(QStringLiteral("Gifts received"), column));
    m_received = new ReceivedGiftsStrip({}, column);
    layout->addWidget(m_received);

    layout->addSpacing(8);
    layout->addWidget(SocialStyle::heading(QStringLiteral("Friends"), column));
    m_friendList = new QWidget(column);
    m_friendRows = new QVBoxLayout(m_friendList);
    m_friendRows->setContentsMargins(0, 0, 0, 0);
    m_friendRows->setSpacing(8);
    layout->addWidget(m_friendList);
    m_noFriends = SocialStyle::label(
        QStringLiteral("Add friends from a public table to see when they are online and join their game."),
        LobbyStyle::font(14, 400), QColor(255, 255, 255, 150), column);
    m_noFriends->setObjectName(QStringLiteral("noFriends"));
    m_noFriends->setWordWrap(true);
    layout->addWidget(m_noFriends);

    layout->addSpacing(16);
    m_logOut = new QPushButton(QStringLiteral("Log out"), column);
    m_logOut->setObjectName(QStringLiteral("logOut"));
    m_logOut->setIcon(SocialGlyphs::icon(SocialGlyph::logout, SocialStyle::dangerColor()));
    SocialStyle::styleOutlined(m_logOut, SocialStyle::dangerColor());
    connect(m_logOut, &QPushButton::clicked, this, [this] { _logOut(); });
    layout->addWidget(m_logOut);

    m_delete = new QPushButton(QStringLiteral("Delete account and data"), column);
    m_delete->setObjectName(QStringLiteral("deleteAccount"));
    SocialStyle::styleText(m_delete, SocialStyle::dangerColor());
    connect(m_delete, &QPushButton::clicked, this, [this] { _deleteAccount(); });
    layout->addWidget(m_delete, 0, Qt::AlignHCenter);
    return column;
}

void OwnProfilePage::start()
{
    // Runs only once, and a closed page never loads again.
    if (m_started || m_closed)
        return;
    m_started = true;
    m_refreshTimer->start(kRefreshMs);
    _load();
}

void OwnProfilePage::finish(const OwnProfileResult &result)
{
    if (m_closed)
        return;
    // A page that is not on top cannot be popped, so it is only marked closed, which stops its
    // refresh. When the pop works, the pushForResult callback marks it closed instead.
    if (!NavigationStack::popPageWithResult(this, QVariant::fromValue(result))) {
        qWarning().noquote() << "profile page: not the top page of a screen stack; closing it here";
        markClosed();
    }
}

void OwnProfilePage::markClosed()
{
    // Idempotent, because both finish and the stack's callback can reach it.
    if (m_closed)
        return;
    m_closed = true;
    m_refreshTimer->stop();
    m_pickerCover.release();
}

bool OwnProfilePage::isRefreshRunning() const
{
    return m_refreshTimer->isActive();
}

void OwnProfilePage::back()
{
    finish(OwnProfileResult::none());
}

void OwnProfilePage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        back();
        return;
    }
    QWidget::keyPressEvent(event);
}

OwnProfilePage::Body OwnProfilePage::body() const
{
    // Loading wins over an error, and an error wins over a loaded profile, so a failed reload
    // hides a profile loaded earlier.
    if (m_loading)
        return Body::Loading;
    if (m_error)
        return Body::Error;
    return m_profile ? Body::Profile : Body::Empty;
}

QList<FriendTile *> OwnProfilePage::friendTiles() const
{
    // Direct children only, so widgets nested inside a tile are not counted.
    return m_friendList->findChildren<FriendTile *>(QString(), Qt::FindDirectChildrenOnly);
}

void OwnProfilePage::limitDescription()
{
    QString text = m_description->toPlainText();
    // Counts UTF-16 units. With a limit of 10 and an emoji stored in indices 9 and 10, index 9 is
    // a high surrogate, so keep drops to 9 and the whole emoji is removed.
    if (text.size() > kDescriptionMax) {
        qsizetype keep = kDescriptionMax;
        // Never cut a character in half.
        if (text.at(keep - 1).isHighSurrogate())
            --keep;
        text.truncate(keep);
        // Blocks textChanged while the text is replaced, so this method is not re-entered. The
        // cursor is then moved to the end, since setPlainText resets it.
        const QSignalBlocker quiet(m_description);
        m_description->setPlainText(text);
        m_description->moveCursor(QTextCursor::End);
    }
    // Runs even when nothing is cut, so the counter follows every edit and every setPlainText from
    // a load.
    m_counter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(kDescriptionMax));
}

void OwnProfilePage::showState()
{
    switch (body()) {
    case Body::Loading:
        m_stack->setCurrentWidget(m_loadingBox);
        break;
    case Body::Error:
        // Only reached when body() found m_error set.
        m_errorLabel->setText(*m_error);
        m_stack->setCurrentWidget(m_errorBox);
        break;
    case Body::Empty:
        m_stack->setCurrentWidget(m_emptyBox);
        break;
    case Body::Profile:
        // Fills the widgets before the scroll area is shown, so it never shows stale text.
        showProfile();
        m_stack->setCurrentWidget(m_scroll);
        break;
    }
}

void OwnProfilePage::showProfile()
{
    const SocialProfile &p = *m_profile;
    m_portrait->setPortrait(p.avatarIndex, p.photoBase64);
    m_name->setText(OutsideText::shownName(p.displayName));
    m_handle->setText(QStringLiteral("@") + OutsideText::shownName(p.username));
    for (AvatarChoice *choice : std::as_const(m_avatars))
        choice->setChosen(!p.photoBase64 && choice->avatarIndex() == p.avatarIndex);
    m_received->setCounts(p.giftCounts);
    rebuildFriends();
    // Reapplies the busy state to the newly built friend tiles. When a change has just cleared
    // m_busy, this is the call that ends the busy state and may give focus back.
    setBusy(m_busy);
}

void OwnProfilePage::rebuildFriends()
{
    // Tiles are deleted at once, so friendTiles() and the layout no longer hold them when the new
    // ones are added.
    for (FriendTile *tile : friendTiles())
        delete tile;
    for (const FriendSummary &f : m_profile->friends) {
        auto *tile = new FriendTile(f, m_friendList);
        // The summary is copied into each lambda, so it stays valid after m_profile is replaced.
        connect(tile, &FriendTile::openRequested, this, [this, f] { _openFriend(f); });
        connect(tile, &FriendTile::joinRequested, this, [this, f] {
            // A join is ignored while a change runs; setBusy also disables the tile then.
            if (m_busy)
                return;
            finish(OwnProfileResult::joinTable(
                FriendTableJoin::fromPresence(f.displayName, f.gameCode, f.maxSeats, f.smallBlind, f.withFaces)));
        });
        m_friendRows->addWidget(tile);
    }
    m_friendList->setVisible(!m_profile->friends.isEmpty());
    m_noFriends->setVisible(m_profile->friends.isEmpty());
}

void OwnProfilePage::setBusy(bool busy)
{
    m_busy = busy;
    // The control a change was started from waits with the others, and the keyboard focus moves on
    // from it; once the change is done the focus goes back to it, unless the player moved it.
    QWidget *w = window();
    // starts and ends are compared with the last applied state, so repeated calls with the same
    // value leave focus alone.
    const bool starts = busy && !m_controlsBusy;
    const bool ends = !busy && m_controlsBusy;
    m_controlsBusy = busy;
    if (starts)
        m_busyFocus.startedFrom = w->focusWidget();
    m_upload->setEnabled(!busy);
    for (AvatarChoice *choice : std::as_const(m_avatars))
        choice->setEnabled(!busy);
    m_save->setEnabled(!busy);
    m_save->setText(busy ? QStringLiteral("Saving…") : QStringLiteral("Save description"));
    m_logOut->setEnabled(!busy);
    m_delete->setEnabled(!busy);
    for (FriendTile *tile : friendTiles())
        tile->setBusy(busy);
    if (starts)
        m_busyFocus.movedTo = w->focusWidget();
    if (ends) {
        const BusyFocus was = std::exchange(m_busyFocus, {});
        // Focus returns only if it still sits where Qt moved it. If the player has moved it since,
        // or the control no longer takes focus, focus stays where it is.
        if (was.startedFrom && was.startedFrom != was.movedTo && w->focusWidget() == was.movedTo.data()
            && FocusReturn::takesFocus(was.startedFrom))
            was.startedFrom->setFocus(Qt::OtherFocusReason);
    }
}

QCoro::Task<> OwnProfilePage::_load()
{
    QPointer<OwnProfilePage> self(this);
    // Clears any earlier error so the loading body shows instead.
    m_loading = true;
    m_error.reset();
    showState();
    std::optional<SocialProfile> loaded;
    std::exception_ptr failure;
    try {
        loaded = co_await m_ports.session->loadOwnSocial();
    } catch (...) {
        failure = std::current_exception();
    }
    // The page may have been deleted or closed while waiting; in that case nothing of it is
    // touched.
    if (!self || self->gone())
        co_return;
    if (failure) {
        m_error = socialFailureText(failure);
    } else {
        // Only a full load replaces the typed description, and this setPlainText also updates the
        // counter through limitDescription.
        m_description->setPlainText(loaded->description);
        m_profile = loaded;
    }
    m_loading = false;
    showState();
}

void OwnProfilePage::_refreshTick()
{
    // Skipped after closing, and during a change, so a refresh cannot overwrite the profile that
    // the change is about to return.
    if (m_closed || m_busy)
        return;
    _refresh();
}

QCoro::Task<> OwnProfilePage::_refresh()
{
    QPointer<OwnProfilePage> self(this);
    std::optional<SocialProfile> loaded;
    try {
        // Leaves m_description untouched, so unsaved typing survives each refresh.
        loaded = co_await m_ports.session->loadOwnSocial();
    } catch (...) {
        // A failed refresh is silent; the next tick tries again.
        co_return;
    }
    if (!self || self->gone())
        co_return;
    m_profile = loaded;
    showState();
}

QCoro::Task<> OwnProfilePage::_saveDescription()
{
    if (m_busy || !m_profile)
        co_return;
    QPointer<OwnProfilePage> self(this);
    // The trimmed text is sent with an empty avatar optional; _pickAvatar makes the same call with
    // the roles swapped.
    const std::optional<QString> description = m_description->toPlainText().trimmed();
    const std::optional<int> noAvatar;
    setBusy(true);
    std::optional<SocialProfile> reply;
    std::exception_ptr failure;
    try {
        reply = co_await m_ports.session->updateProfile(description, noAvatar);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->gone())
        co_return;
    if (failure) {
        // On failure m_profile keeps its old value.
        Globals::showSnackBarFun(this, 3, socialFailureText(failure));
    } else {
        m_profile = reply;
        Globals::showSnackBarFun(this, 2, QStringLiteral("Profile saved."));
    }
    // m_busy is cleared directly. showState then reaches showProfile, whose setBusy(m_busy) sees
    // the change end and restores the controls and focus.
    m_busy = false;
    showState();
}

QCoro::Task<> OwnProfilePage::_pickAvatar(int avatarIndex)
{
    if (m_busy || !m_profile)
        co_return;
    QPointer<OwnProfilePage> self(this);
    const std::optional<QString> noDescription;
    const std::optional<int> avatar = avatarIndex;
    setBusy(true);
    std::optional<SocialProfile> reply;
    std::exception_ptr failure;
    try {
        reply = co_await m_ports.session->updateProfile(noDescription, avatar);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->gone())
        co_return;
    if (failure)
        Globals::showSnackBarFun(this, 3, socialFailureText(failure));
    else
        m_profile = reply;
    m_busy = false;
    showState();
}

QCoro::Task<> OwnProfilePage::_upload()
{
    // m_picking blocks a second picker while the first is open.
    if (m_busy || m_picking || !m_profile || !m_ports.picker)
        co_return;
    QPointer<OwnProfilePage> self(this);
    // Not busy while the player chooses, but nothing of the window can be used until the chosen
    // file is read and checked: the file dialog lies over all of it, and a change or a log-out
    // started past it would leave the photo nowhere to go.
    m_picking = true;
    const QPointer<QWidget> opener = FocusReturn::currentIn(window());
    // The opener is noted before the cover goes up, and FocusReturn::giveBack hands focus back to
    // it afterwards.
    m_pickerCover.coverWhole(window());
    std::optional<QString> photo;
    std::exception_ptr failure;
    try {
        photo = co_await pickProfileImageBase64(*m_ports.picker, this);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->gone())
        co_return;
    // Cover and focus are restored before any result is handled, so a failed or cancelled pick
    // also leaves the window usable.
    m_picking = false;
    m_pickerCover.release();
    FocusReturn::giveBack(window(), nullptr, opener);
    if (failure) {
        Globals::showSnackBarFun(this, 3, socialFailureText(failure));
        co_return;
    }
    // An empty result means nothing was picked; a change that started in the meantime also stops
    // the upload.
    if (!photo || m_busy)
        co_return;

    setBusy(true);
    std::optional<SocialProfile> reply;
    try {
        reply = co_await m_ports.session->uploadAvatar(*photo);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->gone())
        co_return;
    if (failure) {
        Globals::showSnackBarFun(this, 3, socialFailureText(failure));
    } else {
        m_profile = reply;
        Globals::showSnackBarFun(this, 2, QStringLiteral("Photo updated."));
    }
    m_busy = false;
    showState();
}

QCoro::Task<> OwnProfilePage::_logOut()
{
    QPointer<OwnProfilePage> self(this);
    // Not checked against m_busy, so the player can log out while a change runs; finish is only
    // called if the page still exists.
    const bool confirmed = co_await confirmPublicLogOut(this);
    if (confirmed && self && !self->gone())
        finish(OwnProfileResult::logout());
}

QCoro::Task<> OwnProfilePage::_deleteAccount()
{
    if (m_busy)
        co_return;
    QPointer<OwnProfilePage> self(this);
    // Named before it is awaited: a closure built inside a co_await expression is not safe with
    // this compiler.
    std::function<void(std::function<void(bool)>)> ask = [this](std::function<void(bool)> done) {
        OverlayDialog::open(
            this, QStringLiteral("Delete account and data"),
            QStringLiteral("This permanently deletes your Felthaven account: email, username, chip balance, profile, "
                           "friends, and gifts. It cannot be undone."),
            nullptr, {{QStringLiteral("Cancel"), 0}, {QStringLiteral("Delete"), 1, true}}, true,
            [done = std::move(done)](int answer) { done(answer == 1); });
    };
    // Answer 1 is the Delete button; any other answer gives false.
    const bool confirmed = co_await CallbackTask::await<bool>(std::move(ask));
    if (!confirmed || !self || self->gone())
        co_return;

    setBusy(true);
    std::exception_ptr failure;
    try {
        co_await m_ports.session->deleteAccount();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->gone())
        co_return;
    if (!failure) {
        // After a successful delete, the page closes with the log-out result.
        finish(OwnProfileResult::logout());
        co_return;
    }
    Globals::showSnackBarFun(this, 3, socialFailureText(failure));
    // The public session decides what a failure leaves behind: without a sign-in there is nothing
    // more to do here.
    if (!m_ports.session->isSignedIn()) {
        finish(OwnProfileResult::logout());
        co_return;
    }
    m_busy = false;
    showState();
}

QCoro::Task<> OwnProfilePage::_openFriend(FriendSummary friendSummary)
{
    QPointer<OwnProfilePage> self(this);
    const std::optional<QString> username = friendSummary.username;
    const std::optional<QString> displayName = friendSummary.displayName;
    const std::optional<QString> noGameCode;
    // The ports are copied into the coroutine frame before awaiting, so the sheet keeps its own
    // copy.
    const SocialPorts ports = m_ports;
    const std::optional<FriendTableJoin> join =
        co_await showPublicPlayerSheet(this, ports, username, displayName, noGameCode);
    if (!self || self->gone())
        co_return;
    // A join chosen in the sheet closes this page with that table. Otherwise the page reloads in
    // full, which also resets the description box to the loaded text.
    if (join) {
        finish(OwnProfileResult::joinTable(*join));
        co_return;
    }
    // Friendship, presence or gifts may have changed in the sheet.
    _load();
}

OwnProfilePage *openOwnProfilePage(QWidget *context, SocialPorts ports, std::function<void(OwnProfileResult)> onClosed)
{
    // The context may be the stack itself or a widget inside one.
    NavigationStack *stack = qobject_cast<NavigationStack *>(context);
    if (!stack)
        stack = NavigationStack::of(context);
    // Without a stack or a session nothing opens, and onClosed still runs once with none.
    if (!stack || !ports.session) {
        qWarning().noquote() << "profile page: no screen stack to open it on";
        if (onClosed)
            onClosed(OwnProfileResult::none());
        return nullptr;
    }
    auto *page = new OwnProfilePage(ports);
    QPointer<OwnProfilePage> guard(page);
    // The guard skips marking a page that is already deleted, and a result of any other type
    // becomes none.
    stack->pushForResult(page, [guard, onClosed = std::move(onClosed)](const QVariant &result) {
        if (guard)
            guard->markClosed();
        if (onClosed)
            onClosed(result.canConvert<OwnProfileResult>() ? result.value<OwnProfileResult>()
                                                           : OwnProfileResult::none());
    });
    // Loading starts only after the push, so the page is already on the stack when results arrive.
    page->start();
    return page;
}

QCoro::Task<OwnProfileResult> openOwnProfilePage(QWidget *context, SocialPorts ports)
{
    // Coroutine form: completes with the result passed to onClosed, including none when the page
    // could not be opened.
    return CallbackTask::await<OwnProfileResult>(
        [=](std::function<void(OwnProfileResult)> done) { openOwnProfilePage(context, ports, std::move(done)); });
}
