/*
 * The start panel holds one page of the lobby (the chooser, the private-games page with its create
 * and join forms, or the public sign-in page) above a fixed divider and footer, inside a
 * LuxuryLobbyPanel. The page is picked from CreateGameState. Each stateChanged runs refresh(),
 * which rebuilds the page only when the PageKey (page, form open, form mode, back shown) differs
 * from the last one, and otherwise only updates the cards row and the create button. Buttons
 * change the state through setState, and the next refresh shows the result. Create and join check
 * the link, the name and the code before calling the state's send methods.
 */
#include "startup/start_panel_screen.h"

#include "platform/clock.h"
#include "public/information_page_links.h"
#include "startup/create_game_state.h"
#include "startup/public_sign_in_access.h"
#include "startup/start_panel_help_bubble.h"
#include "ui/globals.h"
#include "ui/lobby/lobby_style.h"
#include "ui/lobby/lobby_switch.h"
#include "ui/lobby/luxury_lobby_action_button.h"
#include "ui/lobby/luxury_lobby_divider.h"
#include "ui/lobby/luxury_lobby_footer.h"
#include "ui/lobby/luxury_lobby_footer_link.h"
#include "ui/lobby/luxury_lobby_panel.h"
#include "ui/navigation_stack.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

const QString StartPanelScreen::kHelpText = QStringLiteral(
    "Felthaven helps you run a poker session with friends by tracking seats, chips, blinds, timer and results. "
    "You can play Texas Hold'em in two ways: (1) In-app cards (the app shows the board and your hole cards), or "
    "(2) Real cards mode (you use physical cards and the app only manages chips + lets the game manager "
    "select/rank winners at showdown). Create or join a game, share the game code, take a seat, and start "
    "playing.");
const QString StartPanelScreen::kManagerHelpText = QStringLiteral("You become the manager and control the session.");
const QString StartPanelScreen::kLinkDownNotice =
    QStringLiteral("Not connected to the game server. Please wait a moment and try again.");
const QString StartPanelScreen::kNoCodeNotice = QStringLiteral("Please type a valid gamecode");
const QString StartPanelScreen::kNoNameNotice = QStringLiteral("Please type your username");
const QString StartPanelScreen::kOnlineUnavailable = QStringLiteral("Online play is not available yet.");
const QString StartPanelScreen::kCreateWaiting = QStringLiteral("Waiting for the game server…");

namespace {

const QString kCreateMode = QStringLiteral("create");
const QString kJoinMode = QStringLiteral("join");
constexpr int kLinkDownSeconds = 3;
constexpr int kShortNoticeSeconds = 2;
constexpr int kSignInMargin = 140;
constexpr int kSignInMin = 220;
constexpr int kSignInMax = 520;

// A round outline with a letter in it, for the info and help buttons.
QIcon letterIcon(QChar letter, const QColor &colour)
{
    // The icon is drawn at scale 1 and 2 (24 and 48 pixels, with the device pixel ratio set) so
    // that it stays sharp on dense screens, while the painting stays in 24-unit coordinates.
    QIcon icon;
    for (const int scale : {1, 2}) {
        QPixmap pixmap(24 * scale, 24 * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colour, 1.8));
        p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
        p.setFont(LobbyStyle::font(13, 700));
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QString(letter));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

StartPanelScreen::StartPanelScreen(CreateGameState &state, std::shared_ptr<PublicSignInAccess> signIn, Clock &clock,
                                   QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_signIn(std::move(signIn))
    , m_clock(clock)
{
    setObjectName(QStringLiteral("StartPanelScreen"));
    setAccessibleName(QStringLiteral("Start panel"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The panel itself takes the focus first, so that Tab walks into its controls in order.
    setFocusPolicy(Qt::StrongFocus);

    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("startPanelColumn"));
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
    m_column->addWidget(new LuxuryLobbyDivider(6, column));
    m_column->addWidget(new LuxuryLobbyFooter(false, false, false, {}, InformationPageLinks::forFooter(), column));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The column (page slot, divider, footer) goes into the panel frame, and rebuildPage() inserts
    // each page at index 0, above the divider.
    m_frame = _buildLuxuryPanel(column);
    outer->addWidget(m_frame);

    connect(&state, &CreateGameState::stateChanged, this, &StartPanelScreen::refresh);
    // m_key starts empty, so this first refresh always builds a page.
    refresh();
}

StartPanelScreen::~StartPanelScreen()
{
    // The bubble is a child of the window, not of this panel, so it has to be removed here.
    removeHelpBubble();
    if (m_window)
        m_window->removeEventFilter(this);
}

// ---- pages ----

StartPanelScreen::Page StartPanelScreen::page() const
{
    // A sign-in flag counts only outside public mode, and public mode always shows the
    // private-games page. With no state, the chooser is shown.
    if (!m_state)
        return Page::chooser;
    const bool publicMode = m_state->widget().publicMode;
    if (m_state->publicSignInOpen && !publicMode)
        return Page::signIn;
    if (m_state->privatePageOpen || publicMode)
        return Page::privateGames;
    return Page::chooser;
}

QString StartPanelScreen::privateSubtitle() const
{
    if (!m_state || !m_state->formOpen)
        return QStringLiteral("Welcome");
    // _formMode is static on CreateGameState, so the subtitle follows the mode last set through
    // that class.
    return CreateGameState::_formMode == kCreateMode ? QStringLiteral("Create game") : QStringLiteral("Join game");
}

StartPanelScreen::PageKey StartPanelScreen::currentKey() const
{
    PageKey key;
    key.page = page();
    if (m_state) {
        key.formOpen = m_state->formOpen;
        key.formMode = CreateGameState::_formMode;
        // The back button shows on the private page, in a form, or whenever the navigation stack
        // can pop.
        key.backShown = m_state->privatePageOpen || m_state->formOpen || navigatorCanGoBack();
    }
    return key;
}

bool StartPanelScreen::navigatorCanGoBack() const
{
    const NavigationStack *stack = NavigationStack::of(this);
    return stack && stack->canPop();
}

void StartPanelScreen::refresh()
{
    if (!m_state)
        return;
    const PageKey key = currentKey();
    // Comparing keys keeps typed text, focus and an embedded sign-in form when a state change
    // leaves the page as it is; the cards row and the create button are updated every time.
    if (!m_key || !(*m_key == key)) {
        m_key = key;
        rebuildPage();
    }
    updateCardsRow();
    updateCreateButton();
}

void StartPanelScreen::rebuildPage()
{
    // Focus is read before the old page goes, so that it can be put back on the new page.
    QWidget *focused = QApplication::focusWidget();
    const bool focusInside = focused && (focused == this || isAncestorOf(focused));
    // The embedded sign-in form is told that it leaves before it goes.
    if (m_signInForm)
        m_signInForm->close();
    m_signInForm = nullptr;
    // Deletion is deferred because a control on the old page may be the one whose handler led
    // here. setParent(nullptr) takes the page out of this widget's children at once, before the
    // new page is built and searched.
    if (m_page) {
        m_page->hide();
        m_page->deleteLater();
        m_page->setParent(nullptr);
    }
    // Every control pointer belonged to the old page. The builders set the ones their page has,
    // and the update methods check them for null.
    m_nameField = nullptr;
    m_codeField = nullptr;
    m_cardsSwitch = nullptr;
    m_cardsLabel = nullptr;
    m_createButton = nullptr;
    m_backButton = nullptr;
    m_infoButton = nullptr;
    m_signInBox = nullptr;

    switch (m_key->page) {
    case Page::chooser:
        m_page = buildChooser();
        break;
    case Page::privateGames:
        m_page = buildPrivatePage(*m_key);
        break;
    case Page::signIn:
        m_page = buildSignInPage();
        break;
    }
    // Index 0 places the page above the divider and the footer.
    m_column->insertWidget(0, m_page);
    // Tab walks the page's controls in the order they were made, then the footer's links.
    QList<QWidget *> chain{this};
    // Only widgets that accept Tab join the chain; setTabOrder then links each one to the next,
    // starting from the panel.
    for (QWidget *w : m_page->findChildren<QWidget *>()) {
        if (w->focusPolicy() & Qt::TabFocus)
            chain.append(w);
    }
    if (auto *footer = findChild<LuxuryLobbyFooter *>()) {
        chain.append(footer->aboutLink());
        chain.append(footer->privacyLink());
    }
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    updateSignInBox();
    updateGeometry();

    // Focus moves only if it was inside the panel before: to the name field when the new page has
    // one, else to the panel itself.
    if (focusInside && isVisible()) {
        if (m_nameField)
            m_nameField->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    }
}

QWidget *StartPanelScreen::buildChooser()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("startPanelChooser"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(14);
    QLabel *heading = LobbyStyle::label(QStringLiteral("FELTHAVEN"), 26, 800, LobbyStyle::gold(), page);
    heading->setAlignment(Qt::AlignCenter);
    QFont font = heading->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    heading->setFont(font);
    heading->setAccessibleName(heading->text());
    column->addWidget(heading);

    // "Play online" starts a coroutine, so its handler checks a guarded pointer before starting
    // it.
    QPointer<StartPanelScreen> self(this);
    column->addWidget(_buildLuxuryActionButton(
        QStringLiteral("Play online"), LobbyGlyph::chip, false,
        [self] {
            if (self)
                self->_openPublicFromChooser();
        },
        false, true, true, QStringLiteral("Sit with players around the world"), page));
    column->addWidget(_buildLuxuryActionButton(
        QStringLiteral("Private games"), LobbyGlyph::group, true, [this] { openPrivateGames(); }, false, true, false,
        QStringLiteral("A table for you and your friends"), page));
    return page;
}

QWidget *StartPanelScreen::buildHeader(const QString &title, const QString &subtitle, bool backShown, bool infoShown,
                                       const std::function<void()> &onBack)
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    const QColor iconColour = LobbyStyle::lightGold();
    // makeInfo also sets m_infoButton. It is called at most once per header: on the left when
    // there is no back button, and on the right when there is one.
    auto makeInfo = [&] {
        m_infoButton = _buildLuxuryIconButton(
            letterIcon(QLatin1Char('i'), iconColour), kHelpText, QStringLiteral("Help"),
            [this] { _showChatBubble(kHelpText); }, header);
        return m_infoButton;
    };
    // The 40×40 spacers match the icon buttons' fixed size, so the titles stay centred whichever
    // side has a button.
    auto spacer = [&] {
        auto *space = new QWidget(header);
        space->setFixedSize(40, 40);
        return space;
    };

    // Example: the sign-in page passes back shown and info hidden, which gives back on the left
    // and a spacer on the right; the private page with no back gives info on the left and a spacer
    // on the right.
    if (backShown) {
        m_backButton = _buildLuxuryIconButton(LobbyGlyphs::icon(LobbyGlyph::arrowBack, iconColour),
                                              QStringLiteral("Back"), QStringLiteral("Back"), onBack, header);
        row->addWidget(m_backButton, 0, Qt::AlignVCenter);
    } else if (infoShown) {
        row->addWidget(makeInfo(), 0, Qt::AlignVCenter);
    } else {
        row->addWidget(spacer(), 0, Qt::AlignVCenter);
    }

    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    QLabel *titleLabel = LobbyStyle::label(title, 13, 800, LobbyStyle::gold(), header);
    QFont font = titleLabel->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    titleLabel->setFont(font);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setAccessibleName(title);
    QLabel *subtitleLabel = LobbyStyle::label(subtitle, 19, 700, QColor(0xF4, 0xE9, 0xC9), header);
    subtitleLabel->setObjectName(QStringLiteral("startPanelSubtitle"));
    subtitleLabel->setAlignment(Qt::AlignCenter);
    subtitleLabel->setAccessibleName(subtitle);
    titles->addWidget(titleLabel);
    titles->addWidget(subtitleLabel);
    row->addLayout(titles, 1);

    if (backShown && infoShown)
        row->addWidget(makeInfo(), 0, Qt::AlignVCenter);
    else
        row->addWidget(spacer(), 0, Qt::AlignVCenter);
    return header;
}

QWidget *StartPanelScreen::buildPrivatePage(const PageKey &key)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("startPanelPrivateGames"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QWidget *header =
        buildHeader(QStringLiteral("PRIVATE TABLE"), privateSubtitle(), key.backShown, true, [this] { privateBack(); });
    header->setParent(page);
    column->addWidget(header);
    column->addWidget(new LuxuryLobbyDivider(6, page));

    // Without a form, the page offers create (with a help button about the manager) and join; both
    // only open the form through state changes.
    if (!key.formOpen) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(_buildLuxuryActionButton(
                           QStringLiteral("Create a new game"), LobbyGlyph::cards, true, [this] { openCreateForm(); },
                           false, false, false, {}, page),
                       1);
        row->addWidget(_buildLuxuryIconButton(
                           letterIcon(QLatin1Char('?'), LobbyStyle::lightGold()), kManagerHelpText,
                           QStringLiteral("Help: game manager"), [this] { _showChatBubble(kManagerHelpText); }, page),
                       0, Qt::AlignVCenter);
        column->addLayout(row);
        column->addWidget(_buildLuxuryActionButton(
            QStringLiteral("Join with game code"), LobbyGlyph::login, false, [this] { openJoinForm(); }, false, false,
            false, {}, page));
        return page;
    }

    m_nameField = _buildLuxuryTextField(QStringLiteral("Your username"), false, page);
    column->addWidget(m_nameField, 0, Qt::AlignHCenter);
    // The create form adds the cards switch and the create button; the join form adds the code
    // field and the join button.
    if (key.formMode == kCreateMode) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        m_cardsLabel = LobbyStyle::label(QString(), 15, 600, QColor(0xF4, 0xE9, 0xC9), page);
        m_cardsLabel->setObjectName(QStringLiteral("cardsModeLabel"));
        m_cardsSwitch = new LobbySwitch(QStringLiteral("In-app cards"), page);
        // The switch only asks for a toggle. setWithCards changes the state, and updateCardsRow
        // then sets the switch and the label from that state.
        connect(m_cardsSwitch, &LobbySwitch::toggleRequested, this, &StartPanelScreen::setWithCards);
        row->addStretch(1);
        row->addWidget(m_cardsLabel, 0, Qt::AlignVCenter);
        row->addWidget(m_cardsSwitch, 0, Qt::AlignVCenter);
        row->addStretch(1);
        column->addLayout(row);
        m_createButton = _buildLuxuryActionButton(
            QStringLiteral("Create table"), LobbyGlyph::cards, true, [this] { createTable(); }, true, false, false, {},
            page);
        column->addWidget(m_createButton, 0, Qt::AlignHCenter);
    } else {
        m_codeField = _buildLuxuryTextField(QStringLiteral("Game code"), true, page);
        column->addWidget(m_codeField, 0, Qt::AlignHCenter);
        column->addWidget(_buildLuxuryActionButton(
                              QStringLiteral("Join table"), LobbyGlyph::login, false, [this] { joinTable(); }, true,
                              false, false, {}, page),
                          0, Qt::AlignHCenter);
    }
    return page;
}

QWidget *StartPanelScreen::buildSignInPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("startPanelSignIn"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QWidget *header =
        buildHeader(QStringLiteral("PUBLIC TABLE"), QStringLiteral("Sign in"), true, false, [this] { signInBack(); });
    header->setParent(page);
    column->addWidget(header);
    column->addWidget(new LuxuryLobbyDivider(6, page));

    // The sign-in form, scrollable, in a box that follows the window's height.
    m_signInBox = new QScrollArea(page);
    m_signInBox->setObjectName(QStringLiteral("startPanelSignInBox"));
    m_signInBox->setFrameShape(QFrame::NoFrame);
    m_signInBox->setWidgetResizable(true);
    m_signInBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_signInBox->setFocusPolicy(Qt::NoFocus);
    m_signInBox->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
        "QScrollBar:vertical { width: 8px; background: transparent; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(212, 175, 55, 130); border-radius: 4px; min-height: 40px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    auto *content = new QWidget;
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(8, 8, 8, 8);
    // With no factory set, the page shows kOnlineUnavailable. A form it makes is closed by
    // rebuildPage() before its page goes.
    if (m_makeSignInForm) {
        // Play private leaves the sign-in page; a completed sign-in leaves it and opens public play.
        QPointer<StartPanelScreen> self(this);
        m_signInForm = m_makeSignInForm(
            [self] {
                if (self)
                    self->signInBack();
            },
            [self] {
                // signInBack() changes the state, and that may rebuild or remove the panel, so
                // `self` and the state are checked again before public games open.
                if (!self || !self->m_state)
                    return;
                self->signInBack();
                if (self && self->m_state)
                    self->m_state->widget().openPublicGames();
            });
    }
    if (m_signInForm) {
        m_signInForm->setParent(content);
        inner->addWidget(m_signInForm);
    } else {
        QLabel *line = LobbyStyle::label(kOnlineUnavailable, 15, 500, QColor(0xF4, 0xE9, 0xC9), content);
        line->setObjectName(QStringLiteral("onlineUnavailable"));
        line->setAlignment(Qt::AlignCenter);
        line->setWordWrap(true);
        line->setAccessibleName(kOnlineUnavailable);
        inner->addWidget(line);
    }
    inner->addStretch(1);
    m_signInBox->setWidget(content);
    column->addWidget(m_signInBox);
    return page;
}

void StartPanelScreen::setSignInForm(SignInForm form)
{
    m_makeSignInForm = std::move(form);
    // A sign-in page already on screen takes the form at once.
    if (m_key && m_key->page == Page::signIn)
        rebuildPage();
}

int StartPanelScreen::signInBoxHeight(int windowHeight, int topInset, int keyboardHeight)
{
    // Example: a 900-high window with no inset and no keyboard gives 900 − 140 = 760, clamped to
    // 520; a 300-high window gives 160, raised to 220.
    return std::clamp(windowHeight - topInset - keyboardHeight - kSignInMargin, kSignInMin, kSignInMax);
}

void StartPanelScreen::updateSignInBox()
{
    if (!m_signInBox)
        return;
    const QWidget *top = window();
    // Runs after each rebuild, from showEvent, and on each resize of the window filtered below.
    m_signInBox->setFixedHeight(signInBoxHeight(top ? top->height() : 0));
}

void StartPanelScreen::updateCardsRow()
{
    if (!m_state || !m_cardsSwitch)
        return;
    const bool cards = m_state->withCards;
    // Set from the state on every refresh, so the switch shows only the value the state holds.
    m_cardsSwitch->setChecked(cards);
    const QString text = cards ? QStringLiteral("In-app cards") : QStringLiteral("Real cards at table");
    m_cardsLabel->setText(text);
    m_cardsLabel->setAccessibleName(text);
    m_cardsSwitch->setAccessibleName(text);
}

void StartPanelScreen::updateCreateButton()
{
    if (!m_state || !m_createButton)
        return;
    // While a create request waits, the button is disabled, shows kCreateWaiting as its subtitle,
    // and shows a busy cursor.
    const bool waiting = m_state->createInProgress;
    m_createButton->setEnabled(!waiting);
    m_createButton->setSubtitle(waiting ? kCreateWaiting : QString());
    m_createButton->setBusy(waiting);
    m_createButton->setCursor(waiting ? Qt::BusyCursor : Qt::PointingHandCursor);
}

// ---- builders ----

LuxuryLobbyPanel *StartPanelScreen::_buildLuxuryPanel(QWidget *content)
{
    return new LuxuryLobbyPanel(content, false, this);
}

QLineEdit *StartPanelScreen::_buildLuxuryTextField(const QString &hint, bool isCode, QWidget *parent)
{
    // The controllers are statics of CreateGameState, so a rebuilt field starts with whatever was
    // typed before.
    TextController &controller =
        isCode ? CreateGameState::gameCodeController() : CreateGameState::playerNameController();
    auto *field = new QLineEdit(parent);
    field->setObjectName(isCode ? QStringLiteral("gameCodeField") : QStringLiteral("playerNameField"));
    field->setPlaceholderText(hint);
    field->setAccessibleName(hint);
    field->setMaximumWidth(kFieldMaxWidth);
    // The minimum is 240 or kFieldMaxWidth, whichever is smaller, so it never passes the maximum.
    field->setMinimumWidth(std::min(kFieldMaxWidth, 240));
    field->setFont(LobbyStyle::font(16, 500));
    field->setStyleSheet(QStringLiteral(
        "QLineEdit { background: rgba(5, 13, 26, 200); color: #F4E9C9; border: 1px solid rgba(212, 175, 55, 140);"
        " border-radius: 12px; padding: 10px 14px; selection-background-color: #D4AF37; selection-color: #050D1A; }"
        "QLineEdit:focus { border: 2px solid #E8C872; }"));
    field->setText(controller.value());
    // The field and the shared controller follow each other.
    connect(field, &QLineEdit::textChanged, field, [&controller](const QString &text) { controller.set(text); });
    // The text is set only when it differs, so a change does not bounce back and forth between
    // field and controller. Both connections use the field as context, so they end when the field
    // goes with its page.
    connect(&controller, &ChangeNotifier::changed, field, [field, &controller] {
        if (field->text() != controller.value())
            field->setText(controller.value());
    });
    return field;
}

LuxuryLobbyActionButton *StartPanelScreen::_buildLuxuryActionButton(const QString &label, LobbyGlyph icon, bool primary,
                                                                    std::function<void()> onTap, bool compact,
                                                                    bool wide, bool green, const QString &subtitle,
                                                                    QWidget *parent)
{
    LuxuryLobbyActionButton::Options options;
    options.asCompact(compact).asWide(wide).inPokerGreen(green).withSubtitle(subtitle);
    return new LuxuryLobbyActionButton(label, icon, primary, std::move(onTap), options, parent);
}

QToolButton *StartPanelScreen::_buildLuxuryIconButton(const QIcon &icon, const QString &tooltip,
                                                      const QString &accessibleName, std::function<void()> onTap,
                                                      QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(icon);
    button->setIconSize(QSize(22, 22));
    button->setFixedSize(40, 40);
    button->setToolTip(tooltip);
    button->setAccessibleName(accessibleName);
    button->setAccessibleDescription(tooltip);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QToolButton { background: rgba(5, 13, 26, 150); border: 1px solid rgba(212, 175, 55, 120);"
                       " border-radius: 12px; }"
                       "QToolButton:hover { background: rgba(212, 175, 55, 40); }"
                       "QToolButton:focus { border: 2px solid #E8C872; }"));
    // An empty std::function is checked, so a button made without a handler does nothing when
    // clicked.
    connect(button, &QToolButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
    return button;
}

LuxuryLobbyActionButton *StartPanelScreen::button(const QString &title) const
{
    if (!m_page)
        return nullptr;
    // Searches only the current page's action buttons, by title; the result is null when no page
    // is built or no title matches.
    for (LuxuryLobbyActionButton *b : m_page->findChildren<LuxuryLobbyActionButton *>()) {
        if (b->title() == title)
            return b;
    }
    return nullptr;
}

// ---- the chooser and the pages' controls ----

QCoro::Task<> StartPanelScreen::_openPublicFromChooser()
{
    // m_openingPublic blocks a second tap while the restore is awaited; it is cleared only after
    // the await.
    if (m_openingPublic || !m_state)
        co_return;
    m_openingPublic = true;
    dropFieldFocus();
    QPointer<StartPanelScreen> self(this);
    std::shared_ptr<PublicSignInAccess> signIn = m_signIn;
    // A player already signed in skips tryRestore. Without a sign-in access, the player goes to
    // the sign-in page.
    bool signedIn = signIn && signIn->isSignedIn();
    if (!signedIn && signIn)
        signedIn = co_await signIn->tryRestore();
    // The coroutine resumes later, and the panel may have been deleted during the await, so
    // nothing is touched until `self` has been checked.
    if (!self)
        co_return;
    m_openingPublic = false;
    if (!m_state)
        co_return;
    if (signedIn)
        m_state->widget().openPublicGames();
    else
        m_state->setState([this] { m_state->publicSignInOpen = true; });
}

void StartPanelScreen::openPrivateGames()
{
    if (!m_state)
        return;
    m_state->setState([this] {
        m_state->privatePageOpen = true;
        // Opening the page clears the form mode, and the line below clears the shared code, so a
        // code typed before does not carry into a new choice.
        CreateGameState::_formMode.clear();
        m_state->formOpen = false;
    });
    // The code lives in a shared controller, not in the state, so it is cleared outside setState.
    CreateGameState::gameCodeController().set(QString());
}

void StartPanelScreen::openCreateForm()
{
    if (!m_state)
        return;
    m_state->setState([this] {
        CreateGameState::_formMode = kCreateMode;
        m_state->formOpen = true;
        // Create makes this device the game manager; join, below, clears that.
        m_state->widget().gameManager = true;
    });
}

void StartPanelScreen::openJoinForm()
{
    if (!m_state)
        return;
    m_state->setState([this] {
        m_state->widget().gameManager = false;
        CreateGameState::_formMode = kJoinMode;
        m_state->formOpen = true;
    });
}

void StartPanelScreen::privateBack()
{
    if (!m_state)
        return;
    // Back steps out one level at a time: from a form to the private page, then to the chooser.
    // From the top of the private page, or in public mode, it pops the navigation stack when it
    // can.
    if (m_state->formOpen) {
        m_state->setState([this] {
            CreateGameState::_formMode.clear();
            m_state->formOpen = false;
        });
        return;
    }
    if (!m_state->privatePageOpen || m_state->widget().publicMode) {
        if (NavigationStack *stack = NavigationStack::of(this); stack && stack->canPop())
            stack->pop();
        return;
    }
    m_state->setState([this] {
        m_state->privatePageOpen = false;
        CreateGameState::_formMode.clear();
        m_state->formOpen = false;
    });
    CreateGameState::gameCodeController().set(QString());
}

void StartPanelScreen::signInBack()
{
    if (!m_state)
        return;
    dropFieldFocus();
    // Focus leaves the sign-in form's fields before the state change rebuilds the page that holds
    // them.
    m_state->setState([this] { m_state->publicSignInOpen = false; });
}

void StartPanelScreen::back()
{
    switch (page()) {
    case Page::chooser:
        break;
    case Page::privateGames:
        privateBack();
        break;
    case Page::signIn:
        signInBack();
        break;
    }
}

void StartPanelScreen::setWithCards(bool withCards)
{
    if (!m_state)
        return;
    // The state changes first so that the refresh shows the new mode; then the widget applies it.
    m_state->setState([this, withCards] { m_state->withCards = withCards; });
    CreateGame &panel = m_state->widget();
    panel.applyWithCardsMode(withCards);
    // Only the manager of a game the server has confirmed changes the game's mode; before that the
    // mode is this device's choice for the game it will create.
    if (panel.gameManager && m_state->gameCodeReceived)
        m_state->_sendWithCardsToServer(withCards);
}

// ---- create and join ----

bool StartPanelScreen::linkUp() const
{
    // The link counts as up only while the state's socket reports that it is connected; with no
    // state, it is down.
    return m_state && m_state->socket.isConnected();
}

void StartPanelScreen::notice(int seconds, const QString &text)
{
    // Notices go through Globals, with the panel as the widget.
    Globals::showSnackBarFun(this, seconds, text);
}

bool StartPanelScreen::requireName()
{
    // What the player asks for carries the name typed in the form, never one left from a refusal.
    if (!CreateGameState::playerNameController().value().trimmed().isEmpty())
        return true;
    notice(kShortNoticeSeconds, kNoNameNotice);
    // Focus goes to the name field when the page has one, so the player can type straight away.
    if (m_nameField)
        m_nameField->setFocus(Qt::OtherFocusReason);
    return false;
}

void StartPanelScreen::create(bool applyCards)
{
    if (!requireName())
        return;
    CreateGame &panel = m_state->widget();
    if (applyCards)
        panel.applyWithCardsMode(m_state->withCards);
    panel.gameManager = true;
    panel.isGameManager(true);
    // create() does not check the link; createTable() and submit() do that before they call it.
    m_state->sendCreateGame();
}

bool StartPanelScreen::requireCode()
{
    if (!CreateGameState::gameCodeController().value().trimmed().isEmpty())
        return true;
    notice(kShortNoticeSeconds, kNoCodeNotice);
    if (m_codeField)
        m_codeField->setFocus(Qt::OtherFocusReason);
    return false;
}

// join() checks only the name; submit() checks the code before it calls join().
void StartPanelScreen::join()
{
    if (!requireName())
        return;
    CreateGame &panel = m_state->widget();
    panel.gameManager = false;
    panel.isGameManager(false);
    // The typed code stays until the server answers: a refused name is typed again beside it.
    m_state->joinGame(false);
}

void StartPanelScreen::createTable()
{
    if (!m_state)
        return;
    // The link is checked first, so a down link gives only its own notice, before any notice about
    // the name or the code.
    if (!linkUp()) {
        notice(kLinkDownSeconds, kLinkDownNotice);
        return;
    }
    create(true);
}

void StartPanelScreen::joinTable()
{
    if (!m_state)
        return;
    if (!linkUp()) {
        notice(kLinkDownSeconds, kLinkDownNotice);
        return;
    }
    // The name comes before the code: when both are empty, only the name notice shows and the name
    // field takes the focus.
    if (!requireName() || !requireCode())
        return;
    m_state->joinGame(false);
}

void StartPanelScreen::submit()
{
    if (!m_state)
        return;
    if (!linkUp()) {
        notice(kLinkDownSeconds, kLinkDownNotice);
        return;
    }
    // The create form applies the cards mode as "Create table" does, so that the table's mode is
    // the one sent with the game.
    if (CreateGameState::_formMode == kCreateMode) {
        create(true);
        return;
    }
    // In create mode the code is never checked; in join mode an empty code stops here, before
    // join().
    if (!requireCode())
        return;
    join();
}

// ---- the help bubble ----

void StartPanelScreen::removeHelpBubble()
{
    // The bubble is hidden at once and deleted later, since this can run from the bubble's own
    // dismiss signal.
    if (m_helpBubble) {
        m_helpBubble->hide();
        m_helpBubble->deleteLater();
    }
    m_helpBubble = nullptr;
}

void StartPanelScreen::_showChatBubble(const QString &text)
{
    removeHelpBubble();
    QWidget *top = window();
    if (!top)
        return;
    auto *bubble = new StartPanelHelpBubble(top, text);
    m_helpBubble = bubble;
    QPointer<StartPanelScreen> self(this);
    QPointer<StartPanelHelpBubble> mine(bubble);
    // A dismiss from a bubble that is no longer the current one deletes only that bubble and
    // leaves the current one shown.
    connect(bubble, &StartPanelHelpBubble::dismissRequested, this, [this, mine] {
        if (mine && m_helpBubble == mine)
            removeHelpBubble();
        else if (mine)
            mine->deleteLater();
    });
    // After kBubbleSeconds the bubble goes, but only if it is still the current one and the panel
    // still exists.
    m_clock.singleShot(kBubbleSeconds * 1000, bubble, [self, mine] {
        if (self && mine && self->m_helpBubble == mine)
            self->removeHelpBubble();
    });
}

// ---- keys, focus and the window ----

void StartPanelScreen::dropFieldFocus()
{
    QWidget *focused = QApplication::focusWidget();
    // Only focus inside the panel moves, to the panel itself; focus anywhere else is left alone.
    if (focused && isAncestorOf(focused))
        setFocus(Qt::OtherFocusReason);
}

void StartPanelScreen::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        // Enter on a focused icon button presses it; anywhere else it submits.
        if (auto *button = qobject_cast<QToolButton *>(QApplication::focusWidget()); button && isAncestorOf(button)) {
            // animateClick shows the pressed state for a moment and then emits clicked, so Enter
            // runs the same handler as a tap.
            button->animateClick();
            return;
        }
        submit();
        return;
    case Qt::Key_Escape:
        event->accept();
        // Escape steps back as the back button does; on the chooser it does nothing.
        back();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void StartPanelScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QWidget *top = window();
    // The top-level window can change when the panel is reparented. The filter moves to the new
    // window, so that its resizes keep sizing the sign-in box. When the panel is itself the
    // window, it does not filter its own events.
    if (top != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = top;
        if (m_window && m_window != this)
            m_window->installEventFilter(this);
    }
    updateSignInBox();
}

bool StartPanelScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The base result is returned, so the window still handles its own resize.
    if (watched == m_window && event->type() == QEvent::Resize)
        updateSignInBox();
    return QWidget::eventFilter(watched, event);
}
