#include "engine/public_table_view.h"

#include "engine/chips_table_state.h"
#include "table/board_view.h"
#include "table/dealer_and_chips_state.h"
#include "table/public_table_canvas.h"
#include "table/public_table_controls.h"
#include "table/public_table_layout.h"
#include "table/seat_shared_values.h"
#include "table/seat_state.h"

#include <QEvent>
#include <QHBoxLayout>

using PublicTableGeometry::Theme;

PublicTableView::PublicTableView(ChipsTableState &screen)
    : QObject(&screen)
    , m_screen(screen)
{
    setObjectName(QStringLiteral("PublicTableView"));
    m_canvas = new PublicTableCanvas(&screen);
    m_canvas->setDrawsBackground(true);
    PublicTableCanvas::Slots seatSlots;
    seatSlots.seatAt = [this](int visual) -> QWidget * { return m_screen.seatWidget(logicalAtVisual(visual)); };
    seatSlots.chipsAt = [this](int visual) -> QWidget * { return m_screen.markerWidget(logicalAtVisual(visual)); };
    seatSlots.shown = [this](int visual) { return shownAtVisual(visual); };
    seatSlots.board = m_screen.boardView();
    seatSlots.boardRow = m_screen.wideBoardView();

    // The top row: the theme selector and the large mute toggle.
    m_top = new QWidget(&screen);
    m_top->setObjectName(QStringLiteral("PublicTopControls"));
    auto *top = new QHBoxLayout(m_top);
    top->setContentsMargins(22, 8, 12, 0);
    m_selector = new PublicThemeSelector(m_top);
    top->addWidget(m_selector);
    top->addStretch(1);
    m_mute = new MuteToggle(MuteToggle::Size::Large, m_top);
    top->addWidget(m_mute);
    connect(m_selector, &PublicThemeSelector::chosen, this, [this](const TableThemeOption &o) { choose(o); });
    connect(m_mute, &MuteToggle::mutedChanged, this,
            [this](bool muted) { m_screen.setState([this, muted] { m_screen.setSoundsMuted(muted); }); });

    // The bottom row: MENU and SIT OUT.
    m_bottom = new QWidget(&screen);
    m_bottom->setObjectName(QStringLiteral("PublicBottomControls"));
    auto *bottom = new QHBoxLayout(m_bottom);
    bottom->setContentsMargins(8, 0, 8, 4);
    m_sitOut = new PublicSitOutControl(m_bottom);
    m_menu = new PublicMenuControl(m_bottom);
    bottom->addWidget(m_sitOut);
    bottom->addStretch(1);
    bottom->addWidget(m_menu);
    connect(m_sitOut, &QAbstractButton::clicked, this, [this] { m_screen._handleSitOutTap(); });
    connect(m_menu, &QAbstractButton::clicked, this, [this] {
        m_screen.setState([this] {
            m_screen.setMenuCardOpen(true);
            m_screen.setCreatePanelClosed(false);
        });
    });

    // A tap on another player opens that player's sheet; the own seat opens the own profile.
    for (Seats *s : m_screen.getSeatList()) {
        s->onProfileTap = [this](const QString &name, const std::optional<QString> &username) {
            m_screen.publicTableFlow().onPublicOtherPlayerTap(name, username);
        };
        connect(s, &ChangeNotifier::changed, this, [this] {
            if (canvasActive())
                m_canvas->relayout();
        });
    }
    connect(&m_screen, &ChipsTableState::stateChanged, this, [this] { sync(); });
    // Every seat taken or freed changes the count: the canvas shows and hides its seats with it.
    connect(&SeatValues::publicSeatedCount(), &ChangeNotifier::changed, this, [this] {
        if (canvasActive())
            m_canvas->relayout();
    });
    m_screen.installEventFilter(this);
    // Only the seats the canvas places are shown.
    for (int n = 1; n <= 10; ++n) {
        if (QWidget *seat = m_screen.seatWidget(n))
            seat->hide();
        if (QWidget *marker = m_screen.markerWidget(n))
            marker->hide();
    }
    m_canvas->setSlots(seatSlots);
    sync();
}

bool PublicTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_screen && event->type() == QEvent::Resize) {
        // A canvas in a host of the screen is placed by the screen's layout.
        if (m_canvas && m_canvas->parentWidget() == &m_screen) {
            m_canvas->setGeometry(m_screen.rect());
            m_canvas->lower();
        }
        sync();
    }
    return QObject::eventFilter(watched, event);
}

bool PublicTableView::canvasActive() const
{
    // The canvas places the seats only while it is on screen: a wide table places them itself.
    if (!m_canvas)
        return false;
    QWidget *host = m_canvas->parentWidget();
    return host == &m_screen || (host && host->isVisibleTo(&m_screen));
}

bool PublicTableView::isDuel() const
{
    return m_screen.widget().maxSeats() == 2;
}

int PublicTableView::logicalAtVisual(int visual) const
{
    const ChipsTable &t = m_screen.widget();
    const int hero = t.seatNr >= 1 ? t.seatNr : t.publicSeatNr;
    return PublicTableLayout::publicLogicalSeatAtVisual(t.maxSeats(), hero, visual, t.publicWithFaces);
}

bool PublicTableView::shownAtVisual(int visual) const
{
    // The same seats as the wide table shows.
    return m_screen._seatAt(visual) != nullptr;
}

Theme PublicTableView::theme() const
{
    return TableThemes::geometryTheme(m_screen.tableThemeMode());
}

void PublicTableView::applyTheme()
{
    // The screen holds the one theme choice (its toggles, its bot-duel clock and this selector all
    // change it there); the canvas, the seat scale and the selector follow it.
    const Theme theme = this->theme();
    const bool wide = m_screen.isWide();
    const ThemeShown shown{theme, wide, m_screen.wideTableTheme()};
    if (m_themeShown && *m_themeShown == shown)
        return;
    m_themeShown = shown;
    const ChipsTable &t = m_screen.widget();
    m_canvas->setTheme(theme);
    m_canvas->setKind(PublicTableCanvas::kindFor(t.maxSeats(), t.publicWithFaces, theme));
    // The six-seat seat views are drawn a little larger in the modern six-seat layouts and smaller
    // in the classic box.
    double hud = 1.0;
    if (PublicTableLayout::publicFacesMode().value())
        hud = PublicTableGeometry::isModern(theme) ? PublicTableLayout::kMobileFacesHudScale
                                                   : PublicTableLayout::kDarkSixSeatHudScale;
    PublicTableLayout::publicMobileSixMaxHudScale().set(hud);
    const bool facesOrDuel = PublicTableLayout::publicFacesMode().value() || isDuel();
    m_selector->setOptions(publicThemeOptions(wide, facesOrDuel, theme, m_screen.wideTableTheme()), wide);
    m_mute->setResponsiveAccent(theme == Theme::Responsive);
}

void PublicTableView::choose(const TableThemeOption &option)
{
    if (option.wide)
        m_screen._setWideTableTheme(option.wideTheme);
    else
        m_screen._setTableThemeMode(TableThemes::themeMode(option.theme));
}

void PublicTableView::sync()
{
    if (!m_canvas)
        return;
    applyTheme();
    const bool narrow = m_screen.width() < 420;
    const OwnSeat &own = m_screen.ownSeat();
    m_sitOut->setSittingOut(own.sittingOut);
    m_sitOut->setNarrow(narrow);
    // The sitting-out banner carries the one "Rejoin" where it has room for it.
    m_sitOut->setVisible(!m_screen.sitOutBannerCarriesRejoin());
    m_menu->setTight(narrow);
    m_mute->setMuted(m_screen.soundState().soundsMuted);
    // The bottom bar gives way to the action panel on the own turn, unless the player sits out.
    m_bottom->setVisible(!own.myTurnActive || own.sittingOut);
    if (canvasActive())
        m_canvas->relayout();
}
