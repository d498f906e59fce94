/*
 * Builds a full-cover overlay holding a left panel of buttons, one for each non-divider entry from
 * TableMenuEntries::drawer. It opens over a host widget, sliding the panel in, and removes itself
 * on close. open reparents the drawer to the host and watches the host's resize events to keep
 * covering it. placePanel positions the panel from a 0..1 "shown" fraction, which it stores as a
 * property that the resize filter and paintEvent (the scrim's alpha) both read back. A button
 * click reaches selectedItem, which copies the fields, closes and schedules deletion of the
 * drawer, then dispatches on the entry index.
 */
#include "management/navigation_drawer_widget.h"

#include "management/home_appbar.h"
#include "management/menu_glyphs.h"
#include "management/table_menu_entries.h"
#include "public/about_page.h"
#include "ui/app_identity.h"
#include "ui/globals.h"
#include "ui/navigation_stack.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// A function-local static shared by every drawer, written only through setAnimationsEnabled.
bool &animationsEnabled()
{
    static bool enabled = true;
    return enabled;
}

constexpr int kSlideMs = 250;

// Any index not listed here, kDrawerPdf among them, gets the pdf glyph.
MenuGlyph glyphForEntry(int index)
{
    switch (index) {
    case TableMenuEntries::kDrawerGameStatus:
        return MenuGlyph::barsBottom;
    case TableMenuEntries::kDrawerCashier:
        return MenuGlyph::dollar;
    case TableMenuEntries::kDrawerRemovePlayer:
        return MenuGlyph::personMinus;
    case TableMenuEntries::kDrawerAbout:
        return MenuGlyph::info;
    case TableMenuEntries::kDrawerSpectate:
        return MenuGlyph::monitor;
    case TableMenuEntries::kDrawerRotateTurn:
        return MenuGlyph::skipNext;
    default:
        return MenuGlyph::pdf;
    }
}

} // namespace

void NavigationDrawerWidget::setAnimationsEnabled(bool enabled)
{
    animationsEnabled() = enabled;
}

NavigationDrawerWidget::NavigationDrawerWidget(Fields fields, QWidget *parent)
    : QWidget(parent)
    , m_fields(std::move(fields))
{
    setObjectName(QStringLiteral("NavigationDrawerWidget"));
    setAccessibleName(QStringLiteral("Navigation menu"));
    setFocusPolicy(Qt::StrongFocus);
    // Stays hidden until open reparents it over a host.
    hide();
    build();
}

void NavigationDrawerWidget::build()
{
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("drawerPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(QStringLiteral("#drawerPanel { background: %1; }").arg(HomeAppbar::appBarColor().name()));
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 24, 0, 16);
    column->setSpacing(0);
    // publicMode decides which entries the drawer list returns.
    for (const TableMenuEntries::DrawerEntry &e : TableMenuEntries::drawer(m_fields.publicMode)) {
        if (e.isDivider()) {
            auto *line = new QFrame(m_panel);
            line->setObjectName(QStringLiteral("drawerDivider"));
            line->setFixedHeight(1);
            line->setStyleSheet(QStringLiteral("background: rgba(255,255,255,40); margin: 0 16px;"));
            column->addSpacing(8);
            column->addWidget(line);
            column->addSpacing(8);
            continue;
        }
        // The index is captured by value; m_host is read when the button is clicked, so the
        // context is the host given to open, or null if that host is gone.
        const int index = e.index;
        column->addWidget(buildMenuItem(
            int(glyphForEntry(index)), [this, index] { selectedItem(m_host, index); }, e.title));
    }
    column->addStretch(1);
    m_version = new QLabel(AppIdentity::versionText(), m_panel);
    m_version->setObjectName(QStringLiteral("drawerVersion"));
    m_version->setTextFormat(Qt::PlainText);
    m_version->setStyleSheet(QStringLiteral("color: #B0BEC5; font-size: 12px; padding-left: 20px;"));
    column->addWidget(m_version);
}

QPushButton *NavigationDrawerWidget::buildMenuItem(int icon, std::function<void()> action, const QString &title)
{
    // The glyph travels as an int and is cast back to MenuGlyph here.
    auto *item = new QPushButton(MenuGlyphs::icon(MenuGlyph(icon), Qt::white, 20), title, m_panel);
    item->setAccessibleName(title);
    item->setIconSize(QSize(20, 20));
    // With autoDefault on, Enter and Return press the focused entry.
    item->setAutoDefault(true);
    item->setCursor(Qt::PointingHandCursor);
    item->setMinimumHeight(40);
    item->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 14px; text-align: left;"
                                       " padding: 6px 20px; border: none; background: transparent; }"
                                       "QPushButton:hover { background: rgba(255,255,255,20); }"
                                       "QPushButton:focus { background: rgba(0,229,255,36);"
                                       " border-left: 3px solid #00E5FF; }"));
    // The action is moved into the handler, so each button owns its own copy.
    connect(item, &QPushButton::clicked, this, [action = std::move(action)] { TableMenuEntries::run(action); });
    m_entries.append(item);
    return item;
}

// Matches the button's displayed text exactly and returns the first match, or null.
QPushButton *NavigationDrawerWidget::entry(const QString &title) const
{
    for (QPushButton *b : m_entries) {
        if (b->text() == title)
            return b;
    }
    return nullptr;
}

void NavigationDrawerWidget::open(QWidget *host, QWidget *opener)
{
    // Without a host, open does nothing and the drawer stays hidden and unparented.
    if (!host)
        return;
    m_host = host;
    m_opener = opener;
    // Reparenting hides a widget, so show() and raise() follow to put the drawer on top of the
    // host's other children.
    setParent(host);
    // Lets eventFilter resize the drawer with the host; closeDrawer removes the filter.
    host->installEventFilter(this);
    setGeometry(host->rect());
    m_open = true;
    show();
    raise();
    if (!m_entries.isEmpty())
        m_entries.first()->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
    // With animations off the panel is placed fully open at once and no animation is created.
    if (!animationsEnabled()) {
        placePanel(1.0);
        return;
    }
    placePanel(0.0);
    // The animation is a child of the drawer and deletes itself when done; if the drawer goes
    // first, the animation goes with it.
    auto *slide = new QVariantAnimation(this);
    slide->setStartValue(0.0);
    slide->setEndValue(1.0);
    slide->setDuration(kSlideMs);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { placePanel(v.toDouble()); });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void NavigationDrawerWidget::placePanel(double shown)
{
    // Example: a 400 px drawer gives 340, capped to 304; a 300 px drawer gives 255. At shown 0 the
    // panel sits at x = -w, fully off the left edge; at 0.5 it sits at -w/2.
    const int w = std::min(kPanelMaxWidth, int(width() * 0.85));
    m_panel->setGeometry(int(-w * (1.0 - shown)), 0, w, height());
    // Stored so that a host resize and paintEvent can reuse the current fraction, even mid-slide.
    setProperty("shown", shown);
    update();
}

void NavigationDrawerWidget::closeDrawer()
{
    // Makes a second close a no-op, so closed is emitted at most once.
    if (!m_open)
        return;
    m_open = false;
    if (m_host)
        m_host->removeEventFilter(this);
    hide();
    if (m_opener)
        m_opener->setFocus(Qt::OtherFocusReason);
    emit closed();
    // The drawer deletes itself after closing; holders must drop their pointer when closed fires.
    deleteLater();
}

void NavigationDrawerWidget::selectedItem(QWidget *context, int index)
{
    // The drawer goes first; the entry runs on copies, as the drawer is on its way out.
    const Fields f = m_fields;
    closeDrawer();
    // Shows the manager-only snackbar on the context widget for the refused entries.
    auto refuse = [context] {
        Globals::showSnackBarFun(context, TableMenuEntries::kManagerOnlySeconds, TableMenuEntries::kManagerOnly);
    };
    switch (index) {
    case TableMenuEntries::kDrawerGameStatus:
        TableMenuEntries::run(f.gameStatus);
        break;
    case TableMenuEntries::kDrawerCashier:
        // Public tables open the public cashier; other tables open the player settings.
        TableMenuEntries::run(f.publicMode ? f.publicCashier : f.playerSettings);
        break;
    case TableMenuEntries::kDrawerRemovePlayer:
        // gameManager is the value captured when the screen built the drawer, not a fresh check.
        if (f.gameManager)
            TableMenuEntries::run(f.removePlayers);
        else
            refuse();
        break;
    case TableMenuEntries::kDrawerAbout:
        // Without a context there is nowhere to show the About page, so nothing happens.
        if (!context)
            break;
        // Pushes the page onto the context's navigation stack when there is one; otherwise it
        // covers the context's window and deletes itself on close.
        if (NavigationStack *stack = NavigationStack::of(context)) {
            auto *page = new aboutPage;
            stack->push(page);
            page->setFocus(Qt::OtherFocusReason);
        } else {
            auto *page = new aboutPage(context->window());
            page->setAttribute(Qt::WA_DeleteOnClose);
            page->setGeometry(context->window()->rect());
            page->show();
            page->raise();
        }
        break;
    case TableMenuEntries::kDrawerSpectate:
        TableMenuEntries::run(f.spectate);
        break;
    case TableMenuEntries::kDrawerRotateTurn:
        if (f.gameManager)
            TableMenuEntries::run(f.rotateTurn);
        else
            refuse();
        break;
    case TableMenuEntries::kDrawerPdf:
        TableMenuEntries::run(f.pdf);
        break;
    default:
        break;
    }
}

void NavigationDrawerWidget::moveFocus(int step)
{
    if (m_entries.isEmpty())
        return;
    // Ends as the index of the focused entry, or -1 when focus is on none of them.
    int at = -1;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i]->hasFocus())
            at = i;
    }
    const int n = int(m_entries.size());
    // Wraps both ways. Example: n = 5, at = 0, step = -1 gives ((-1 % 5) + 5) % 5 = 4. With
    // nothing focused, forward starts at 0 and backward at n - 1.
    const int next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
    m_entries[next]->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool NavigationDrawerWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Follows the host's size and reapplies the current shown fraction, so a resize during the
    // slide keeps the panel's progress.
    if (watched == m_host && event->type() == QEvent::Resize) {
        setGeometry(m_host->rect());
        placePanel(property("shown").toDouble());
    }
    // The event is never consumed here, so the host still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

bool NavigationDrawerWidget::focusNextPrevChild(bool next)
{
    moveFocus(next ? 1 : -1);
    // Returning true stops Qt's own focus chain, so Tab never leaves the drawer.
    return true;
}

void NavigationDrawerWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        closeDrawer();
        event->accept();
        return;
    case Qt::Key_Up:
        moveFocus(-1);
        event->accept();
        return;
    case Qt::Key_Down:
        moveFocus(1);
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void NavigationDrawerWidget::mousePressEvent(QMouseEvent *event)
{
    // A click on the scrim closes the drawer.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        closeDrawer();
    // Accepted either way, so clicks on the drawer never pass through to the host underneath.
    event->accept();
}

void NavigationDrawerWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const double shown = property("shown").toDouble();
    // The scrim's alpha grows with the slide, from 0 to 138 when fully shown.
    p.fillRect(rect(), QColor(0, 0, 0, int(138 * shown)));
}
