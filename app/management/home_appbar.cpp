/*
 * Builds the table screens' app bar: a leading Back or menu button, the logo, the glowing product
 * title and one icon button per action that TableMenuEntries lists. Each button is wired to an
 * operation copied from Meny. Back pops the NavigationStack page that holds the bar's context. The
 * logo and the title's halo are costly to draw, so both are rendered into pixmaps kept in function
 * statics shared by every bar. Leaving asks first through an overlay dialog whose Escape key
 * answers Cancel.
 */
#include "home_appbar.h"

#include "management/menu_glyphs.h"
#include "management/table_menu_entries.h"
#include "ui/app_identity.h"
#include "ui/built_in_image.h"
#include "ui/navigation_stack.h"
#include "ui/overlay_dialog.h"
#include "ui/paint_cache.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// The page of `stack` that holds `context`, or null.
QWidget *routeOf(const NavigationStack *stack, const QWidget *context)
{
    if (!stack)
        return nullptr;
    // Walks up from the context to the ancestor whose parent is the stack itself, which is the
    // page it sits on.
    for (const QWidget *w = context; w; w = w->parentWidget()) {
        if (w->parentWidget() == stack)
            return const_cast<QWidget *>(w);
    }
    return nullptr;
}

QString &logoPath()
{
    // Function-level static, so Meny::setLogoAsset() changes the picture for every bar built
    // afterwards.
    static QString path = QStringLiteral(":/assets/images/felthavenseptember.png");
    return path;
}

// The product name, cut with an ellipsis when the bar runs short of room.
class ElidingLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // Lets the layout shrink the title down to its first letter and an ellipsis, but no further.
    QSize minimumSizeHint() const override { return QSize(fontMetrics().horizontalAdvance(QStringLiteral("F…")), 0); }

    // A soft halo of `colour` behind the text, `blur` wide.
    void setGlow(const QColor &colour, double blur)
    {
        m_glowColour = colour;
        m_glowBlur = blur;
        // Clearing the key forces the next paint to look up a pixmap with the new halo.
        m_cacheKey.clear();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
        const double dpr = devicePixelRatioF();
        // This per-label key leaves out the font and glow; those are added in the shared key
        // below, and setGlow() clears this one.
        const QString key = QStringLiteral("%1|%2x%3|%4|%5")
                                .arg(shown)
                                .arg(width())
                                .arg(height())
                                .arg(dpr)
                                .arg(palette().color(QPalette::WindowText).rgba());
        if (key != m_cacheKey) {
            // Shared by every bar: each table screen builds its own, with the same title.
            static QHash<QString, QPixmap> drawn;
            // The shared key adds the font and the halo, because labels with the same text may
            // differ in those.
            const QString fullKey =
                key + QStringLiteral("|%1|%2|%3").arg(font().key()).arg(m_glowColour.rgba()).arg(m_glowBlur);
            auto it = drawn.constFind(fullKey);
            if (it == drawn.constEnd()) {
                // The shared cache is emptied outright once it holds more than 64 pixmaps, which
                // bounds its size as widths change during resizes.
                if (drawn.size() > 64)
                    drawn.clear();
                it = drawn.insert(fullKey, drawTitle(shown, dpr));
            }
            m_cached = *it;
            m_cacheKey = key;
        }
        QPainter p(this);
        p.drawPixmap(0, 0, m_cached);
    }

private:
    // The text and its halo, drawn once per text, size and colour: blurring on every repaint of the
    // bar costs most of a frame.
    QPixmap drawTitle(const QString &shown, double dpr) const
    {
        // Only the text and the room its halo spreads into (the label is most of the bar's width).
        const int room = int(std::ceil(m_glowBlur)) + 2;
        // Width of the text plus the halo's room, never wider than the label; with a blur of 14
        // the room is 16 pixels.
        const QSize area(std::min(width(), fontMetrics().horizontalAdvance(shown) + room), height());
        // Sized in device pixels and tagged with the ratio, so drawing uses logical coordinates.
        QImage text(area * dpr, QImage::Format_ARGB32_Premultiplied);
        text.setDevicePixelRatio(dpr);
        text.fill(Qt::transparent);
        {
            QPainter p(&text);
            p.setFont(font());
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(QRect(QPoint(), area), Qt::AlignVCenter | Qt::AlignLeft, shown);
        }
        QImage out(text.size(), QImage::Format_ARGB32_Premultiplied);
        out.setDevicePixelRatio(dpr);
        out.fill(Qt::transparent);
        QPainter p(&out);
        if (m_glowColour.alpha() > 0 && m_glowBlur > 0) {
            // The same halo a drop shadow effect gives, blurred once by a scene rendered off screen.
            QGraphicsScene scene;
            // The scene takes the item and the item takes the effect, so both go when the scene
            // leaves scope.
            auto *item = new QGraphicsPixmapItem(QPixmap::fromImage(text));
            auto *halo = new QGraphicsDropShadowEffect;
            halo->setColor(m_glowColour);
            halo->setBlurRadius(m_glowBlur);
            // Zero offset centres the halo on the text, so it glows evenly rather than casting a
            // shadow.
            halo->setOffset(0, 0);
            item->setGraphicsEffect(halo);
            scene.addItem(item);
            const QRectF logical(QPointF(0, 0), QSizeF(area));
            // Source and target are both the logical area, so the render is not scaled.
            scene.render(&p, logical, logical);
        } else {
            // Without a visible colour or blur the text is copied as it is.
            p.drawImage(QPointF(0, 0), text);
        }
        p.end();
        return QPixmap::fromImage(out);
    }

    QColor m_glowColour = Qt::transparent;
    double m_glowBlur = 0;
    QString m_cacheKey;
    QPixmap m_cached;
};

// The round logo in its thin cyan ring, or the style icon when the picture cannot be loaded.
QPixmap logoPixmap(bool *loaded)
{
    // 30 logical pixels drawn at scale 2, so the pixmap is 60 by 60 device pixels.
    constexpr int size = 30;
    constexpr int scale = 2;
    // Drawn once per logo picture: every table screen builds a bar of its own.
    static QString drawnPath;
    static QPixmap drawn;
    static bool drawnLoaded = false;
    // Reused only while the logo path is the one it was drawn from.
    if (!drawn.isNull() && drawnPath == logoPath()) {
        *loaded = drawnLoaded;
        return drawn;
    }
    const QImage image = BuiltInImage::read(logoPath());
    *loaded = !image.isNull();
    QPixmap pixmap(size * scale, size * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture sits 2 pixels inside the edge, leaving room for the ring drawn around it.
    const QRectF inner(2, 2, size - 4, size - 4);
    if (*loaded) {
        QPainterPath clip;
        clip.addEllipse(inner);
        p.save();
        p.setClipPath(clip);
        p.drawImage(inner, image);
        p.restore();
    } else {
        p.setBrush(QColor(8, 16, 22));
        p.setPen(Qt::NoPen);
        p.drawEllipse(inner);
        // The fallback glyph gets the inner circle less 4 pixels per side, an 18-pixel square.
        MenuGlyphs::paint(p, MenuGlyph::style, inner.adjusted(4, 4, -4, -4), Meny::kCyan);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Meny::kCyan, 1.2));
    // The ring is drawn last, over the edge of the picture, on a 28-pixel circle with a 1.2-pixel
    // pen.
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    p.end();
    drawnPath = logoPath();
    drawn = pixmap;
    drawnLoaded = *loaded;
    return pixmap;
}

QString hudStyle(const QColor &colour)
{
    // Only the border takes `colour`; hover, press and focus colours are the same for every
    // button.
    return QStringLiteral("QPushButton { background: #0B1418; border: 1px solid %1; border-radius: 8px; }"
                          "QPushButton:hover { background: #13222A; }"
                          "QPushButton:pressed { background: #1B3440; }"
                          "QPushButton:focus { border: 2px solid #F2C14E; }")
        .arg(colour.name(QColor::HexArgb));
}

// Escape answers "Cancel" on a confirmation that a click outside does not close.
class EscapeCancels : public QObject
{
public:
    // Parented to the dialog, so the filter is deleted with it.
    EscapeCancels(OverlayDialog *dialog, int cancelAnswer)
        : QObject(dialog)
        , m_dialog(dialog)
        , m_cancel(cancelAnswer)
    {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            m_dialog->answer(m_cancel);
            // Escape is consumed here, so the dialog does not handle it itself.
            return true;
        }
        return false;
    }

private:
    OverlayDialog *m_dialog;
    int m_cancel;
};

} // namespace

Meny::Meny(Operations operations)
    : m_operations(std::move(operations))
{}

MenyAppBar *Meny::setAppBar(QWidget *context, bool hasGame, bool publicMode) const
{
    return new MenyAppBar(context, m_operations, hasGame, publicMode);
}

bool Meny::canGoBack(const QWidget *context)
{
    const NavigationStack *stack = context ? NavigationStack::of(context) : nullptr;
    const QWidget *route = routeOf(stack, context);
    // True only when the context's page sits above the first page of the stack; a null context
    // gives false.
    return route && stack->indexOf(const_cast<QWidget *>(route)) > 0;
}

QString Meny::logoAsset()
{
    return logoPath();
}

void Meny::setLogoAsset(const QString &path)
{
    logoPath() = path;
}

MenyAppBar::MenyAppBar(QWidget *context, const Meny::Operations &operations, bool hasGame, bool publicMode)
    : m_context(context)
    , m_operations(operations)
{
    setObjectName(QStringLiteral("MenyAppBar"));
    setAccessibleName(QStringLiteral("App bar"));
    setFixedHeight(Meny::kBarHeight);
    // The entries decide both the leading button and which action buttons appear, and in what
    // order.
    const TableMenuEntries::AppBarEntries shown =
        TableMenuEntries::appBar(hasGame, publicMode, Meny::canGoBack(context), bool(operations.profile));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 10, 1);
    row->setSpacing(8);

    // 1. The leading button: "Back", or the menu button that opens the drawer.
    m_back = shown.backButton;
    m_leading = new CachedPushButton(this);
    m_leading->setObjectName(QStringLiteral("appBarLeading"));
    const QString leadingText = m_back ? TableMenuEntries::kBack : TableMenuEntries::kOpenMenu;
    m_leading->setToolTip(leadingText);
    m_leading->setAccessibleName(leadingText);
    m_leading->setIcon(MenuGlyphs::icon(m_back ? MenuGlyph::arrowBack : MenuGlyph::menu, Qt::white, 24));
    m_leading->setIconSize(QSize(24, 24));
    m_leading->setFixedSize(40, 40);
    m_leading->setAutoDefault(true);
    m_leading->setCursor(Qt::PointingHandCursor);
    m_leading->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 20px; }"
                       "QPushButton:hover { background: rgba(255,255,255,26); }"
                       "QPushButton:focus { border: 2px solid #F2C14E; }"));
    if (m_back) {
        // Back closes the table's own page, and only while it is the top one.
        connect(m_leading, &QPushButton::clicked, this, [this] {
            // The route is looked up at click time, so a context that has gone by then closes
            // nothing.
            if (QWidget *route = m_context ? routeOf(NavigationStack::of(m_context), m_context) : nullptr)
                NavigationStack::popPage(route);
        });
    } else {
        connect(m_leading, &QPushButton::clicked, this, &MenyAppBar::menuRequested);
    }
    row->addWidget(m_leading);

    // 2. The logo and the name.
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("appBarLogo"));
    m_logo->setPixmap(logoPixmap(&m_logoLoaded));
    m_logo->setFixedSize(30, 30);
    m_logo->setAccessibleName(QStringLiteral("Felthaven logo"));
    row->addWidget(m_logo);
    auto *title = new ElidingLabel(HomeAppbar::title(), this);
    m_title = title;
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    m_title->setFont(titleFont);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, Meny::kCyan);
    m_title->setPalette(titlePalette);
    // Ignored width with a stretch of 1 lets the title take whatever room the buttons leave and
    // shrink past its text.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->setGlow(QColor(0, 229, 255, 150), 14);
    row->addWidget(m_title, 1);

    // 3. The icon buttons.
    for (const QString &tooltip : shown.actions) {
        // Tooltips the chain does not know get no button.
        if (tooltip == TableMenuEntries::kGameSettings)
            hudIcon(int(MenuGlyph::tune), m_operations.gameSettings, tooltip);
        else if (tooltip == TableMenuEntries::kGameStatus)
            hudIcon(int(MenuGlyph::leaderboard), m_operations.gameStatus, tooltip);
        else if (tooltip == TableMenuEntries::kCashier)
            hudIcon(int(MenuGlyph::dollar), m_operations.cashier, tooltip);
        else if (tooltip == TableMenuEntries::kProfile)
            hudIcon(int(MenuGlyph::person), m_operations.profile, tooltip);
        else if (tooltip == TableMenuEntries::kLeaveGame)
            hudIcon(
                int(MenuGlyph::logout), [this] { confirmLeave(); }, tooltip, Meny::kLeaveRed);
    }
    // Added after the title, in the order they were created.
    for (QPushButton *b : std::as_const(m_actions))
        row->addWidget(b);
}

QPushButton *MenyAppBar::hudIcon(int icon, std::function<void()> onPressed, const QString &tooltip, const QColor &color)
{
    auto *button = new CachedPushButton(this);
    button->setIcon(MenuGlyphs::icon(MenuGlyph(icon), color, 18));
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(36, 34);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoDefault(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(hudStyle(color));
    // An empty operation makes the button do nothing when pressed.
    connect(button, &QPushButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed)
            onPressed();
    });
    m_actions.append(button);
    return button;
}

QPushButton *MenyAppBar::action(const QString &tooltip) const
{
    // The first button with that exact tooltip, or null.
    for (QPushButton *b : m_actions) {
        if (b->toolTip() == tooltip)
            return b;
    }
    return nullptr;
}

OverlayDialog *MenyAppBar::confirmLeave()
{
    enum { Cancel = 0, Leave = 1 };
    QPointer<QPushButton> opener(action(TableMenuEntries::kLeaveGame));
    // The operation is copied into the callback, which then needs no pointer to the bar.
    const std::function<void()> leave = m_operations.leaveGame;
    auto *dialog = OverlayDialog::open(
        this, QStringLiteral("Leave game?"), QStringLiteral("Are you sure you want to leave the game?"), nullptr,
        {{QStringLiteral("Cancel"), Cancel}, {QStringLiteral("Leave"), Leave, true, true}}, false,
        [opener, leave](int answer) {
            // The dialog is closed by now; the leave is started and not waited for.
            if (answer == Leave) {
                // After Leave, focus is not moved back to the button.
                if (leave)
                    leave();
                return;
            }
            // The Leave button may be gone by the time the dialog answers; focus returns to it
            // only if it still exists.
            if (opener)
                opener->setFocus(Qt::OtherFocusReason);
        });
    dialog->installEventFilter(new EscapeCancels(dialog, Cancel));
    for (const QString &label : {QStringLiteral("Cancel"), QStringLiteral("Leave")}) {
        if (QPushButton *b = dialog->button(label))
            b->setAutoDefault(true);
    }
    // Focus starts on Cancel, so a key press on the focused button does not leave by accident.
    if (QPushButton *cancel = dialog->button(QStringLiteral("Cancel")))
        cancel->setFocus(Qt::OtherFocusReason);
    return dialog;
}

void MenyAppBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0x07, 0x0D, 0x11));
    // The glowing cyan line along the bottom edge.
    const int y = height() - 1;
    // A 6-pixel gradient rising from transparent to faint cyan just above the last pixel row,
    // which is filled solid cyan.
    QLinearGradient glow(0, y - 6, 0, y);
    glow.setColorAt(0.0, QColor(0, 229, 255, 0));
    glow.setColorAt(1.0, QColor(0, 229, 255, 70));
    p.fillRect(QRect(0, y - 6, width(), 6), glow);
    p.fillRect(QRect(0, y, width(), 1), Meny::kCyan);
}
