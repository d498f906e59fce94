/*
 * Builds the table's menu card: a header with the dice glyph, the game code and a close button,
 * then one accent-framed button per title that TableMenuEntries::menuCard gives for the card's
 * public and game-manager flags, each wired to its operation in Fields, then the version text.
 * Every tap goes through TableMenuEntries::run. "Rotate turn (AFK player)" first checks the
 * game-manager flag held in the copied Fields, so a card built for a non-manager refuses it with a
 * snack bar. The buttons are kept in m_buttons in menu order, and the keyboard moves through the
 * close button and then those buttons in a closed ring. The card sizes itself height-for-width, so
 * the flow layout's rows set its height, and it paints its own rounded gradient background.
 */
#include "management/poker_lobby_screen.h"

#include "management/menu_glyphs.h"
#include "management/table_menu_entries.h"
#include "ui/app_identity.h"
#include "ui/flow_layout.h"
#include "ui/globals.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Maps a menu title to its glyph by exact, case-sensitive match; a title not in the table gets
// MenuGlyph::info. "Game status" and "Leaderboard" share one glyph.
MenuGlyph glyphForTitle(const QString &title)
{
    static const QList<QPair<QString, MenuGlyph>> glyphs{
        {QStringLiteral("Become gamemanager"), MenuGlyph::shieldSlash},
        {QStringLiteral("Remove a player"), MenuGlyph::personMinus},
        {QStringLiteral("Rotate turn (AFK player)"), MenuGlyph::skipNext},
        {QStringLiteral("change seat / spectate"), MenuGlyph::monitor},
        {QStringLiteral("Cashier"), MenuGlyph::dollar},
        {QStringLiteral("PDF"), MenuGlyph::pdf},
        {QStringLiteral("Game status"), MenuGlyph::leaderboard},
        {QStringLiteral("Leaderboard"), MenuGlyph::leaderboard},
        {QStringLiteral("Game settings"), MenuGlyph::gear},
        {QStringLiteral("Leave game"), MenuGlyph::logout},
    };
    for (const auto &[name, glyph] : glyphs) {
        if (name == title)
            return glyph;
    }
    return MenuGlyph::info;
}

} // namespace

PokerLobbyScreen::PokerLobbyScreen(Fields fields, QWidget *parent)
    : QFrame(parent)
    , m_fields(std::move(fields))
{
    setObjectName(QStringLiteral("PokerLobbyScreen"));
    setAccessibleName(QStringLiteral("Table menu"));
    // StrongFocus lets the card itself take the keyboard, by Tab or by a click.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumWidth(kMinWidth);
    setMaximumWidth(kMaxWidth);
    setMinimumHeight(kMinHeight);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets the parent layout give the card the height its flowing rows need at
    // the width it gets, through heightForWidth below.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 14);
    column->setSpacing(12);

    // The header: the dice and the game code on the left, the close button on the right.
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    auto *dice = new QLabel(this);
    dice->setPixmap(MenuGlyphs::icon(MenuGlyph::dice, m_fields.accent, 22).pixmap(22, 22));
    dice->setFixedSize(22, 22);
    top->addWidget(dice);
    m_header = new QLabel(QStringLiteral("#") + m_fields.gameCode, this);
    m_header->setObjectName(QStringLiteral("menuCardCode"));
    // Plain text shows a game code as typed and never reads it as rich text.
    m_header->setTextFormat(Qt::PlainText);
    m_header->setAccessibleName(m_header->text());
    m_header->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: 700; letter-spacing: 1px;"));
    top->addWidget(m_header, 1);
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("menuCardClose"));
    m_close->setIcon(MenuGlyphs::icon(MenuGlyph::close, Qt::white, 20));
    m_close->setIconSize(QSize(20, 20));
    m_close->setFixedSize(34, 34);
    m_close->setToolTip(QStringLiteral("Exit Lobby"));
    m_close->setAccessibleName(QStringLiteral("Exit Lobby"));
    m_close->setAutoDefault(true);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 17px; }"
                                          "QPushButton:hover { background: rgba(255,255,255,26); }"
                                          "QPushButton:focus { border: 2px solid #F2C14E; }"));
    // The close button runs the same m_fields.close as Escape does in keyPressEvent.
    connect(m_close, &QPushButton::clicked, this, [this] { TableMenuEntries::run(m_fields.close); });
    top->addWidget(m_close, 0, Qt::AlignTop);
    column->addLayout(top);

    // The buttons, flowing in rows 10 apart.
    auto *flowBox = new QWidget(this);
    auto *flow = new FlowLayout(flowBox, 10, 10);
    flow->setContentsMargins(0, 0, 0, 0);
    const Fields &f = m_fields;
    // menuCard decides which titles appear, and in what order, from the two flags; the chain below
    // only attaches each title's operation, and a title matched by no branch keeps an empty
    // action.
    for (const QString &title : TableMenuEntries::menuCard(f.publicMode, f.gameManager)) {
        std::function<void()> action;
        if (title == QLatin1String("Become gamemanager"))
            action = f.becomeManager;
        else if (title == QLatin1String("Remove a player"))
            action = f.removePlayers; // the engine offers a non-manager the role itself
        else if (title == QLatin1String("Rotate turn (AFK player)"))
            action = [this] { _runManagerAction(window(), m_fields.rotateTurn); };
        else if (title == QLatin1String("change seat / spectate"))
            action = f.spectate;
        else if (title == QLatin1String("Cashier"))
            action = f.cashier;
        else if (title == QLatin1String("PDF"))
            action = f.pdf;
        else if (title == QLatin1String("Game status") || title == QLatin1String("Leaderboard"))
            action = f.gameStatus;
        else if (title == QLatin1String("Game settings"))
            action = f.gameSettings;
        else if (title == QLatin1String("Leave game"))
            action = f.leave;
        // The glyph goes as an int and _lobbyButton casts it back to MenuGlyph; the order of the
        // buttons in the flow, in m_buttons and in the focus ring is menuCard's order.
        flow->addWidget(_lobbyButton(int(glyphForTitle(title)), title, std::move(action)));
    }
    column->addWidget(flowBox);

    m_version = new QLabel(AppIdentity::versionText(), this);
    m_version->setObjectName(QStringLiteral("menuCardVersion"));
    m_version->setTextFormat(Qt::PlainText);
    m_version->setStyleSheet(QStringLiteral("color: #B0BEC5; font-size: 12px;"));
    column->addWidget(m_version);
}

QPushButton *PokerLobbyScreen::_lobbyButton(int icon, const QString &title, std::function<void()> action)
{
    // The icon is drawn at 18 px in the accent colour; the style sheet below also frames the
    // button in the accent, whose name() gives its #rrggbb form for %1.
    auto *button = new QPushButton(MenuGlyphs::icon(MenuGlyph(icon), m_fields.accent, 18), title, this);
    button->setAccessibleName(title);
    button->setIconSize(QSize(18, 18));
    button->setAutoDefault(true);
    button->setCursor(Qt::PointingHandCursor);
    const QString accent = m_fields.accent.name();
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 13px; padding: 8px 12px;"
                                         " background: rgba(255,255,255,10); border: 1px solid %1;"
                                         " border-radius: 10px; }"
                                         "QPushButton:hover { background: rgba(0,172,193,50); }"
                                         "QPushButton:focus { border: 2px solid #F2C14E; }")
                              .arg(accent));
    // The action is moved into the lambda, so each button holds its own action for as long as the
    // connection lives.
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] { TableMenuEntries::run(action); });
    m_buttons.append(button);
    return button;
}

// Looks a button up by its visible text; with two buttons of one title the first in menu order
// wins, and an unknown title gives nullptr.
QPushButton *PokerLobbyScreen::button(const QString &title) const
{
    for (QPushButton *b : m_buttons) {
        if (b->text() == title)
            return b;
    }
    return nullptr;
}

void PokerLobbyScreen::_runManagerAction(QWidget *context, const std::function<void()> &action)
{
    // The flag is the one copied into Fields at construction, so the check follows the role as the
    // table screen last drew it, not the role at the moment of the click.
    if (m_fields.gameManager) {
        TableMenuEntries::run(action);
        return;
    }
    // The refusal shows kManagerOnly for kManagerOnlySeconds over `context`, which the rotate-turn
    // button passes as the card's window.
    Globals::showSnackBarFun(context, TableMenuEntries::kManagerOnlySeconds, TableMenuEntries::kManagerOnly);
}

void PokerLobbyScreen::takeFocus()
{
    // With no menu buttons the close button, which always exists, takes the focus instead.
    if (!m_buttons.isEmpty())
        m_buttons.first()->setFocus(Qt::OtherFocusReason);
    else
        m_close->setFocus(Qt::OtherFocusReason);
}

QList<QPushButton *> PokerLobbyScreen::focusChain() const
{
    // The close button leads the ring, so the ring is never empty and the modulo below never
    // divides by zero.
    QList<QPushButton *> chain{m_close};
    chain.append(m_buttons);
    return chain;
}

bool PokerLobbyScreen::focusNextPrevChild(bool next)
{
    // Tab and the arrow keys cycle through the close button and the card's buttons.
    const QList<QPushButton *> chain = focusChain();
    // When nothing in the ring has focus, `at` stays -1: forward then starts at the close button,
    // backward at the last menu button.
    int at = -1;
    for (int i = 0; i < chain.size(); ++i) {
        if (chain[i]->hasFocus())
            at = i;
    }
    const int n = int(chain.size());
    const int step = next ? 1 : -1;
    // Adding n before the second modulo keeps the index non-negative: with 5 entries, stepping
    // back from 0 gives ((-1 % 5) + 5) % 5 = 4, and stepping forward from 4 gives 0.
    const int to = at < 0 ? (next ? 0 : n - 1) : ((at + step) % n + n) % n;
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Returning true tells Qt the move is done, so Qt's own focus chain, which could lead out of
    // the card, is not used.
    return true;
}

void PokerLobbyScreen::keyPressEvent(QKeyEvent *event)
{
    // Escape closes like the close button; Up and Down move through the same ring as Tab and
    // Shift+Tab, with the same wrap-around. Other keys go on to QFrame.
    switch (event->key()) {
    case Qt::Key_Escape:
        TableMenuEntries::run(m_fields.close);
        event->accept();
        return;
    case Qt::Key_Up:
        focusNextPrevChild(false);
        event->accept();
        return;
    case Qt::Key_Down:
        focusNextPrevChild(true);
        event->accept();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

QSize PokerLobbyScreen::sizeHint() const
{
    // The preferred size is the widest allowed, 390, at the height the layout needs at that width.
    const int w = kMaxWidth;
    return QSize(w, heightForWidth(w));
}

int PokerLobbyScreen::heightForWidth(int width) const
{
    // totalHeightForWidth counts the layout's margins and lets the flow layout wrap its buttons at
    // the given width; the result never goes below 200.
    return std::max(kMinHeight, layout() ? layout()->totalHeightForWidth(width) : kMinHeight);
}

void PokerLobbyScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A vertical gradient over the full height, nearly opaque at both ends.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0.0, QColor(0x16, 0x22, 0x2A, 245));
    g.setColorAt(1.0, QColor(0x07, 0x0D, 0x12, 245));
    p.setBrush(g);
    p.setPen(QPen(m_fields.accent, 1.5));
    // Insetting by 0.75, half the 1.5 pen width, keeps the whole stroke of the rounded border
    // inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 18, 18);
}
