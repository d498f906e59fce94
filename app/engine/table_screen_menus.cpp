// The table screen's app bar, side drawer and menu card. Each is built from the engine's flags and
// operations as they stand when the screen draws, so what they offer always follows the table's
// current role; a view is made anew whenever what it shows changes, and its operations always act
// on the engine of this moment. The operations another part of the table still has to bring are
// stand-ins here: a page opens its placeholder, an action writes one line to the debug log.

#include "contract/create_game.h"
#include "engine/chips_table_state.h"
#include "management/menu_glyphs.h"
#include "management/table_menu_entries.h"
#include "table/sit_out_bar.h"
#include "ui/paint_cache.h"
#include "ui/placeholder_page.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>

namespace {

bool &menuAnimations()
{
    static bool enabled = true;
    return enabled;
}

constexpr int kMenuCardSlideMs = 500;

// Draws the menus again when the screen is put on a page stack or shown: whether "Back" can close
// the table depends on where the screen stands.
class MenuLayerWatcher : public QObject
{
public:
    MenuLayerWatcher(QObject *screen, std::function<void()> rebuild)
        : QObject(screen)
        , m_rebuild(std::move(rebuild))
    {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
            m_rebuild();
        return false;
    }

private:
    std::function<void()> m_rebuild;
};

template <class T>
void retire(QPointer<T> &view)
{
    if (view) {
        view->hide();
        view->deleteLater();
    }
    view = nullptr;
}

} // namespace

void ChipsTableState::setMenuAnimationsEnabled(bool enabled)
{
    menuAnimations() = enabled;
    NavigationDrawerWidget::setAnimationsEnabled(enabled);
}

std::function<void()> ChipsTableState::guard(std::function<void()> op)
{
    // The leave confirmation and the pages opened from the menus may outlive the screen.
    QPointer<ChipsTableState> self(this);
    return [self, op = std::move(op)] {
        if (!self || self->m_disposed || !op)
            return;
        // A menu's choice is one engine step.
        RedrawBatch batch(*self);
        op();
    };
}

bool ChipsTableState::inGame()
{
    const ChipsTable &t = widget();
    if (!t.gameCode.isEmpty() || t.hasSeat)
        return true;
    return tableKeys().createGameKey && tableKeys().createGameKey->isAttached() && !cg()->gameCode.trimmed().isEmpty();
}

Meny::Operations ChipsTableState::menyOperations()
{
    Meny::Operations ops;
    ops.gameStatus = guard([this] { tableStandings().gameStatus(); });
    ops.gameSettings = guard([this] { configureGameOnpressed2(); });
    ops.cashier = guard([this] { showPlayerSettings(); });
    // The app bar asked first; the leave is started and not awaited.
    ops.leaveGame = guard([this] { leaveGame(QStringLiteral("Left game")); });
    if (widget().publicMode) {
        ops.profile = guard([this] { (void)publicTableFlow().openOwnPublicProfileFromTable(); });
    }
    return ops;
}

NavigationDrawerWidget::Fields ChipsTableState::drawerFields()
{
    NavigationDrawerWidget::Fields f;
    f.gameStatus = guard([this] { tableStandings().gameStatus(); });
    f.pdf = guard([this] { (void)generateAndDownloadPDF(); });
    f.playerSettings = guard([this] { showPlayerSettings(); });
    f.removePlayers = guard([this] { removePlayers(); });
    f.spectate = guard([this] { spectate(); });
    // The role may have gone since the drawer was drawn: the engine's flag decides once more.
    f.rotateTurn = guard([this] {
        if (ownSeat().gameManager)
            rotateTurn();
    });
    f.publicMode = widget().publicMode;
    f.publicCashier = guard([this] { publicTableFlow().showPublicCashier(); });
    f.gameManager = ownSeat().gameManager;
    return f;
}

PokerLobbyScreen::Fields ChipsTableState::menuCardFields()
{
    PokerLobbyScreen::Fields f;
    f.close = guard([this] { closeCreateGame(); });
    f.gameCode = widget().gameCode;
    f.becomeManager = guard([this] { takeOwnershipGamemanager(); });
    f.removePlayers = guard([this] { removePlayers(); });
    f.spectate = guard([this] { spectate(); });
    f.gameSettings = guard([this] { configureGameOnpressed2(); });
    if (widget().publicMode) {
        f.cashier = guard([this] { publicTableFlow().showPublicCashier(); });
    } else {
        f.cashier = guard([this] { showPlayerSettings(); });
    }
    f.gameStatus = guard([this] { tableStandings().gameStatus(); });
    f.pdf = guard([this] { (void)generateAndDownloadPDF(); });
    f.gameManager = ownSeat().gameManager;
    f.leave = guard([this] { leaveGame3(); });
    f.rotateTurn = guard([this] {
        if (ownSeat().gameManager)
            rotateTurn();
        else
            notices().showSnackBar(TableMenuEntries::kManagerOnlySeconds, TableMenuEntries::kManagerOnly);
    });
    f.publicMode = widget().publicMode;
    return f;
}

void ChipsTableState::openDrawer()
{
    if (m_drawer && m_drawer->isOpen())
        return;
    m_drawer = new NavigationDrawerWidget(drawerFields(), this);
    QWidget *opener = m_appBar ? static_cast<QWidget *>(m_appBar->leadingButton()) : nullptr;
    m_drawer->open(this, opener);
}

void ChipsTableState::_buildMenuLayers()
{
    if (m_disposed)
        return;
    const ChipsTable &t = widget();

    // The app bar: only in a game or at a public table.
    const bool game = inGame();
    const bool barShown = game || t.publicMode;
    const QString barLook =
        barShown ? QStringLiteral("%1%2%3").arg(int(game)).arg(int(t.publicMode)).arg(int(Meny::canGoBack(this)))
                 : QString();
    if (barLook != m_appBarLook) {
        m_appBarLook = barLook;
        const bool hadFocus = m_appBar && m_appBar->isAncestorOf(QApplication::focusWidget());
        // A view may be replaced while one of its own buttons is still being handled: it goes later.
        retire(m_appBar);
        if (barShown) {
            m_appBar = Meny(menyOperations()).setAppBar(this, game, t.publicMode);
            m_appBar->setParent(this);
            connect(m_appBar, &MenyAppBar::menuRequested, this, [this] { openDrawer(); });
            m_appBar->show();
            if (hadFocus)
                m_appBar->leadingButton()->setFocus(Qt::OtherFocusReason);
        }
        if (QLayout *column = layout())
            column->setContentsMargins(16, 8 + (barShown ? Meny::kBarHeight : 0), 16, 16);
    }

    // The drawer, while open, follows the role and the kind of table.
    if (m_drawer && m_drawer->isOpen()) {
        const NavigationDrawerWidget::Fields f = drawerFields();
        if (f.publicMode != m_drawer->fields().publicMode || f.gameManager != m_drawer->fields().gameManager) {
            m_drawer->closeDrawer();
            openDrawer();
        }
    }

    // The "Menu" button that brings the menu card up, at the bottom right of a private table in a game.
    if (!m_menuButton) {
        installEventFilter(new MenuLayerWatcher(this, [this] { _buildMenuLayers(); }));
        m_menuButton = new CachedPushButton(QStringLiteral("Menu"), this);
        m_menuButton->setObjectName(QStringLiteral("tableMenuButton"));
        m_menuButton->setAccessibleName(QStringLiteral("Menu"));
        m_menuButton->setIcon(MenuGlyphs::icon(MenuGlyph::menu, Qt::white, 18));
        m_menuButton->setAutoDefault(true);
        m_menuButton->setCursor(Qt::PointingHandCursor);
        m_menuButton->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 14px; font-weight: 600;"
                                                   " padding: 8px 16px; background: #00838F; border: none;"
                                                   " border-radius: 18px; }"
                                                   "QPushButton:hover { background: #0097A7; }"
                                                   "QPushButton:focus { border: 2px solid #F2C14E; }"));
        connect(m_menuButton, &QPushButton::clicked, this, [this] { openMenuCard(); });
        // It rides at the end of the bottom bar.
        if (m_sitOutBar)
            m_sitOutBar->addTrailing(m_menuButton);
    }
    const bool cardShown = panelLayout().menuCardOpen && !t.gameCode.isEmpty() && !ownSeat().myTurnActive;
    const bool menuButtonShown = !t.publicMode && !t.gameCode.isEmpty() && panelLayout().createPanelClosed && !cardShown
                                 && (!ownSeat().myTurnActive || ownSeat().sittingOut);
    m_menuButton->setVisible(menuButtonShown);

    // The menu card, while the menu is open, there is a game code and it is not the own turn.
    const QString cardLook =
        cardShown ? QStringLiteral("%1|%2|%3").arg(int(t.publicMode)).arg(int(ownSeat().gameManager)).arg(t.gameCode)
                  : QString();
    if (cardLook != m_menuCardLook) {
        const bool wasShown = !m_menuCardLook.isEmpty();
        m_menuCardLook = cardLook;
        QWidget *focused = QApplication::focusWidget();
        const bool cardHadFocus = m_menuCard && (!focused || m_menuCard->isAncestorOf(focused));
        retire(m_menuCard);
        if (cardShown) {
            m_menuCard = new PokerLobbyScreen(menuCardFields(), this);
            m_menuCard->show();
            m_menuCard->raise();
            placeMenuLayers();
            if (!wasShown && menuAnimations()) {
                auto *slide = new QPropertyAnimation(m_menuCard, "pos", m_menuCard);
                slide->setDuration(kMenuCardSlideMs);
                slide->setEasingCurve(QEasingCurve::InOutCubic);
                slide->setStartValue(m_menuCard->pos() + QPoint(0, 500));
                slide->setEndValue(m_menuCard->pos());
                m_menuCard->move(m_menuCard->pos() + QPoint(0, 500));
                slide->start(QAbstractAnimation::DeleteWhenStopped);
            }
            m_menuCard->takeFocus();
        } else if (cardHadFocus || !QApplication::focusWidget()) {
            // The card is gone: the keyboard goes back to the button that opened it.
            // It rides in the bottom bar, which may only now be coming back.
            if (m_menuButton->isVisible())
                m_menuButton->setFocus(Qt::OtherFocusReason);
            else
                m_menuFocusReturn = true;
        }
    }
    placeMenuLayers();
}

void ChipsTableState::placeMenuLayers()
{
    if (m_appBar) {
        m_appBar->setGeometry(0, 0, width(), Meny::kBarHeight);
        m_appBar->raise();
    }
    if (m_menuCard) {
        const int w = std::clamp(width() - 32, PokerLobbyScreen::kMinWidth, PokerLobbyScreen::kMaxWidth);
        const int h = m_menuCard->heightForWidth(w);
        const int top = std::max(m_appBar ? Meny::kBarHeight + 8 : 8, height() - h - 24);
        const QPoint target((width() - w) / 2, top);
        if (!m_menuCard->findChild<QPropertyAnimation *>())
            m_menuCard->move(target);
        m_menuCard->resize(w, h);
    }
    if (m_drawer && m_drawer->isOpen())
        m_drawer->raise();
}
