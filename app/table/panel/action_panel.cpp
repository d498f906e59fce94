#include "action_panel.h"

#include "table/game_action.h"
#include "table/game_action_state.h"
#include "table/panel/action_panel_parts.h"
#include "table/panel/sheet_backdrop.h"
#include "table/seat_services.h"
#include "table/seat_shared_values.h"
#include "table/table_style.h"
#include "ui/globals.h"
#include "wire/outside_text.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>
#include <vector>

using ActionPanelParts::Glyph;
using ActionPanelParts::glyphIcon;
using TableStyle::css;
using TableStyle::withAlpha;

namespace {

constexpr int kNoticeSeconds = 3;
// Between the caption, the hole cards and their toggle.
constexpr int kHoleGap = 4;

// A one-line label that cuts its text with an ellipsis; screen readers get the whole text.
class ElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;

    void setFullText(const QString &text)
    {
        // The same name again: nothing to measure or cut again.
        if (text == m_full && !m_full.isEmpty())
            return;
        m_full = text;
        setAccessibleName(text);
        elide();
    }
    QString fullText() const { return m_full; }

    QSize minimumSizeHint() const override { return QSize(20, QLabel::minimumSizeHint().height()); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    void elide()
    {
        const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, contentsRect().width()));
        if (shown != text())
            setText(shown);
    }

    QString m_full;
};

QLabel *makeLabel(const QString &text, const QFont &font, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setObjectName(objectName);
    return label;
}

QPushButton *makeButton(const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setFont(TableStyle::font(15, 700));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

// The panel's style sheet: %1 text, %2 faded text, %3 captions, %4 the amount, %5 dark text on the
// all-in button, %6 and %7 the bet button's cyan-to-sky fill, %8 its border.
const char *kStyle = R"(
QLabel { color: %1; background: transparent; }
QLabel#sizerTitle, QLabel#cardsCaption { color: %3; }
QLabel#amount { color: %4; }
QLabel#playerName { color: #B8CED9; }
QPushButton {
    color: %1; border-radius: 12px; padding: 6px 14px; border: 1px solid rgba(255,255,255,0.22);
}
QPushButton:disabled { color: %2; background: rgba(255,255,255,0.06);
    border: 1px solid rgba(255,255,255,0.10); }
QPushButton#checkOrCall { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1FA67A, stop:1 #128062);
    border: 1px solid rgba(120,255,200,0.45); }
QPushButton#checkOrCall:hover { background: #22B585; }
QPushButton#fold { background: rgba(239,83,80,0.20); border: 1px solid rgba(255,122,140,0.60); color: #FFD6DC; }
QPushButton#fold:hover { background: rgba(239,83,80,0.32); }
QPushButton#bet { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %6,
    stop:1 %7); border: 1px solid %8; }
QPushButton#bet[allIn="true"] { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #FFC53D, stop:1 #FFB300);
    color: %5; border: 1px solid #FFE082; }
QPushButton#checkOrCall:disabled, QPushButton#fold:disabled, QPushButton#bet:disabled,
QPushButton#bet[allIn="true"]:disabled { color: %2;
    background: rgba(255,255,255,0.06); border: 1px solid rgba(255,255,255,0.10); }
QToolButton#holeCardsToggle { color: #CFE3EC; background: rgba(255,255,255,0.07); border-radius: 9px;
    border: 1px solid rgba(255,255,255,0.16); padding: 2px 8px; }
QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
QScrollBar:horizontal { height: 4px; background: rgba(255,255,255,0.06); border: none; border-radius: 2px; }
QScrollBar::handle:horizontal { background: rgba(255,255,255,0.35); border-radius: 2px; min-width: 24px; }
QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; border: none; background: none; }
QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }
QScrollBar:vertical { width: 4px; background: rgba(255,255,255,0.06); border: none; border-radius: 2px; }
QScrollBar::handle:vertical { background: rgba(255,255,255,0.35); border-radius: 2px; min-height: 24px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; background: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
)";

QString panelStyle()
{
    return QString::fromLatin1(kStyle).arg(
        css(TableStyle::panelText()), css(withAlpha(TableStyle::panelText(), 0.42)), css(TableStyle::panelMuted()),
        css(TableStyle::gold()), css(TableStyle::darkText()), css(withAlpha(TableStyle::cyan(), 0.26)),
        css(withAlpha(TableStyle::skyTint(), 0.18)), css(withAlpha(TableStyle::skyBorder(), 0.70)));
}

} // namespace

// The part of the sheet where it is opaque (its mask): it draws that part of the panel's sheet. It
// takes no input and no focus; it only tells the window that the panel hides what lies beneath it
// there.
class SheetBody : public QWidget
{
public:
    explicit SheetBody(ActionPanel *panel)
        : QWidget(panel)
        , m_panel(panel)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.translate(-QPointF(pos()));
        m_panel->paintSheet(p);
    }

private:
    ActionPanel *m_panel;
};

ActionPanel::ActionPanel(GameAction &model, ActionPanelServices services, Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
{
    // A panel made without a link sends nothing and counts the link as down.
    if (!m_services.sendData)
        m_services.sendData = [](const QString &) { return false; };
    if (!m_services.isConnected)
        m_services.isConnected = [] { return false; };
    if (!m_services.showNotice)
        m_services.showNotice = &Globals::showSnackBarFun;

    ActionPanelParts::installAccessibility();
    setObjectName(QStringLiteral("actionPanel"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Your turn"));

    m_backdrop = new SheetBackdrop(this);
    connect(m_backdrop, &SheetBackdrop::pictureDrawn, this, &ActionPanel::sheetChanged);
    // Made first, so that the rows lie over it.
    m_sheetBody = new SheetBody(this);
    m_sheetBody->setObjectName(QStringLiteral("sheetBody"));
    m_state = std::make_unique<GameActionState>(model, clock);
    m_controls =
        std::make_unique<GameActionControls>(*m_state, GameActionLink{m_services.sendData, m_services.isConnected});

    build();
    connect(m_state.get(), &ChangeNotifier::changed, this, &ActionPanel::refresh);
    connect(&model, &ChangeNotifier::changed, this, &ActionPanel::refresh);
    connect(&HoleCardsVisibility::holeCardsHidden(), &ChangeNotifier::changed, this, &ActionPanel::refreshCards);
    refresh();
}

ActionPanel::~ActionPanel()
{
    // The panel leaves the tree: ticks and engine calls in flight skip their redraw.
    m_state->setMounted(false);
}

void ActionPanel::build()
{
    setStyleSheet(panelStyle());
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(14, 20, 14, 14);
    root->setSpacing(8);

    // Header: the caption and the name, and at its right whatever the table screen puts there.
    auto *header = new GlassCard(true, this);
    m_headerRow = new QHBoxLayout(header);
    m_headerRow->setContentsMargins(14, 8, 10, 8);
    m_headerRow->setSpacing(8);
    auto *headerLayout = new QVBoxLayout;
    headerLayout->setSpacing(0);
    m_headerRow->addLayout(headerLayout, 1);
    headerLayout->addWidget(
        makeLabel(QStringLiteral("Your turn"), TableStyle::font(17, 800), QStringLiteral("yourTurn"), header));
    auto *name = new ElidedLabel(header);
    name->setObjectName(QStringLiteral("playerName"));
    name->setTextFormat(Qt::PlainText); // the name is the player's own text
    name->setFont(TableStyle::font(13, 500));
    m_nameLabel = name;
    headerLayout->addWidget(m_nameLabel);
    root->addWidget(header);

    // The middle rows (figures, cards, sizer or notice) scroll when the panel is given less room
    // than they need; the header and the buttons stay in view.
    m_middle = new QWidget;
    m_middle->setObjectName(QStringLiteral("panelMiddle"));
    auto *middle = new QVBoxLayout(m_middle);
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(8);
    m_middleScroll = new QScrollArea(this);
    m_middleScroll->setObjectName(QStringLiteral("panelMiddleScroll"));
    m_middleScroll->setFrameShape(QFrame::NoFrame);
    m_middleScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_middleScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_middleScroll->setWidgetResizable(true);
    m_middleScroll->viewport()->setAutoFillBackground(false);
    m_middleScroll->setFocusPolicy(Qt::NoFocus);
    m_middleScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_middleScroll->setWidget(m_middle);
    root->addWidget(m_middleScroll);

    // Figures.
    m_figuresRow = new QWidget(m_middle);
    m_figuresRow->setObjectName(QStringLiteral("figuresRow"));
    auto *figuresRow = new QHBoxLayout(m_figuresRow);
    figuresRow->setContentsMargins(0, 0, 0, 0);
    figuresRow->setSpacing(6);
    m_timerChip = new InfoChip(QStringLiteral("Timer"), Glyph::Timer, false, this);
    m_potChip = new InfoChip(QStringLiteral("Pot"), Glyph::Pot, true, this);
    m_stackChip = new InfoChip(QStringLiteral("Stack"), Glyph::Stack, false, this);
    m_toCallChip = new InfoChip(QStringLiteral("To call"), Glyph::ArrowUp, true, this);
    for (InfoChip *chip : {m_timerChip, m_potChip, m_stackChip, m_toCallChip})
        figuresRow->addWidget(chip, 1);
    middle->addWidget(m_figuresRow);

    // Cards: the hole cards on the left, the board on the right.
    m_cardsCard = new GlassCard(false, this);
    m_cardsCard->setObjectName(QStringLiteral("cardsSection"));
    auto *cardsLayout = new QHBoxLayout(m_cardsCard);
    cardsLayout->setContentsMargins(12, 8, 12, 8);
    cardsLayout->setSpacing(12);
    auto *holeColumn = new QVBoxLayout;
    holeColumn->setSpacing(kHoleGap);
    m_cardsCaption =
        makeLabel(QStringLiteral("Your cards"), TableStyle::font(11, 600), QStringLiteral("cardsCaption"), m_cardsCard);
    holeColumn->addWidget(m_cardsCaption);
    // The cards and their toggle: the toggle below the cards, or beside them while the board gives
    // way to save height.
    m_holeRow = new QBoxLayout(QBoxLayout::TopToBottom);
    m_holeRow->setSpacing(kHoleGap);
    holeColumn->addLayout(m_holeRow);
    m_holeCards = new HoleCardsView(m_cardsCard);
    m_holeRow->addWidget(m_holeCards);
    m_holeToggle = new QToolButton(m_cardsCard);
    m_holeToggle->setObjectName(QStringLiteral("holeCardsToggle"));
    m_holeToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_holeToggle->setFont(TableStyle::font(11, 600));
    m_holeToggle->setIconSize(QSize(14, 14));
    m_holeToggle->setCursor(Qt::PointingHandCursor);
    m_holeRow->addWidget(m_holeToggle, 0, Qt::AlignLeft | Qt::AlignBottom);
    holeColumn->addStretch(1);
    cardsLayout->addLayout(holeColumn);
    m_boardColumn = new QWidget(m_cardsCard);
    m_boardColumn->setObjectName(QStringLiteral("boardColumn"));
    auto *boardColumn = new QVBoxLayout(m_boardColumn);
    boardColumn->setContentsMargins(0, 0, 0, 0);
    boardColumn->setSpacing(4);
    boardColumn->addWidget(
        makeLabel(QStringLiteral("Board"), TableStyle::font(11, 600), QStringLiteral("cardsCaption"), m_boardColumn));
    m_boardScroll = new QScrollArea(m_boardColumn);
    m_boardScroll->setFrameShape(QFrame::NoFrame);
    m_boardScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_boardScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_boardScroll->setWidgetResizable(false);
    m_boardScroll->viewport()->setAutoFillBackground(false);
    // The board is read, not operated: the keyboard passes it by (a screen reader reads the strip).
    m_boardScroll->setFocusPolicy(Qt::NoFocus);
    m_board = new BoardStrip;
    m_boardScroll->setWidget(m_board);
    m_boardScroll->setMinimumHeight(m_board->sizeHint().height() + 14);
    m_boardScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    boardColumn->addWidget(m_boardScroll);
    boardColumn->addStretch(1);
    cardsLayout->addWidget(m_boardColumn, 1);
    middle->addWidget(m_cardsCard);

    // Sizer.
    m_sizerCard = new GlassCard(false, this);
    m_sizerCard->setObjectName(QStringLiteral("sizerSection"));
    auto *sizerLayout = new QVBoxLayout(m_sizerCard);
    sizerLayout->setContentsMargins(12, 8, 12, 10);
    sizerLayout->setSpacing(2);
    auto *sizerHead = new QHBoxLayout;
    m_sizerTitle = makeLabel(QString(), TableStyle::font(13, 600), QStringLiteral("sizerTitle"), m_sizerCard);
    m_amountLabel = makeLabel(QString(), TableStyle::font(17, 800), QStringLiteral("amount"), m_sizerCard);
    sizerHead->addWidget(m_sizerTitle);
    sizerHead->addStretch(1);
    sizerHead->addWidget(m_amountLabel);
    sizerLayout->addLayout(sizerHead);
    m_slider = new BetSlider(m_sizerCard);
    m_slider->setObjectName(QStringLiteral("betSlider"));
    sizerLayout->addWidget(m_slider);
    m_betButton = makeButton(QStringLiteral("bet"), m_sizerCard);
    m_betButton->setIconSize(QSize(18, 18));
    sizerLayout->addSpacing(4);
    sizerLayout->addWidget(m_betButton);
    middle->addWidget(m_sizerCard);

    // The line shown instead of the sizer.
    m_noticeCard = new GlassCard(false, this);
    m_noticeCard->setObjectName(QStringLiteral("noticeSection"));
    auto *noticeLayout = new QHBoxLayout(m_noticeCard);
    noticeLayout->setContentsMargins(12, 10, 12, 10);
    noticeLayout->setSpacing(8);
    auto *infoIcon = new QLabel(m_noticeCard);
    infoIcon->setPixmap(glyphIcon(Glyph::Info, TableStyle::skyBorder(), 18).pixmap(18, 18));
    infoIcon->setAccessibleName(QStringLiteral("Information"));
    noticeLayout->addWidget(infoIcon, 0, Qt::AlignTop);
    m_noticeLabel = makeLabel(QString(), TableStyle::font(13, 500), QStringLiteral("notice"), m_noticeCard);
    m_noticeLabel->setWordWrap(true);
    noticeLayout->addWidget(m_noticeLabel, 1);
    middle->addWidget(m_noticeCard);

    // Actions.
    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    m_callButton = makeButton(QStringLiteral("checkOrCall"), this);
    m_foldButton = makeButton(QStringLiteral("fold"), this);
    m_foldButton->setText(QStringLiteral("Fold"));
    actions->addWidget(m_callButton, 1);
    actions->addWidget(m_foldButton, 1);
    root->addLayout(actions);
    m_rootLayout = root;

    connect(m_slider, &BetSlider::amountChosen, this, [this](qint64 amount) { m_controls->setAmount(double(amount)); });
    connect(m_betButton, &QPushButton::clicked, this, &ActionPanel::pressBetOrRaise);
    connect(m_callButton, &QPushButton::clicked, this, &ActionPanel::pressCheckOrCall);
    connect(m_foldButton, &QPushButton::clicked, this, &ActionPanel::pressFold);
    connect(m_holeToggle, &QToolButton::clicked, this, &ActionPanel::toggleHoleCards);
}

void ActionPanel::backdropChanged()
{
    m_backdrop->invalidate();
}

void ActionPanel::setHeaderTrailing(QWidget *control)
{
    control->setParent(m_headerRow->parentWidget());
    m_headerRow->addWidget(control, 0, Qt::AlignVCenter);
    m_headerTrailing = control;
    // The window's chain runs through the panel in its reading order too.
    QWidget *previous = m_holeToggle;
    for (QWidget *next : focusRun()) {
        if (next != previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

QList<QWidget *> ActionPanel::focusRun() const
{
    QList<QWidget *> run{m_holeToggle, m_slider, m_betButton, m_callButton, m_foldButton};
    if (m_headerTrailing)
        run << m_headerTrailing.data();
    return run;
}

bool ActionPanel::focusNextPrevChild(bool next)
{
    // On the own turn the keyboard stays with the panel's own controls, in their reading order, and
    // goes round them; "See table" lets it out to the table.
    QList<QWidget *> run;
    for (QWidget *w : focusRun())
        if (w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            run << w;
    QWidget *focused = QApplication::focusWidget();
    const qsizetype at = run.indexOf(focused);
    if (at < 0 || !isVisible())
        return QWidget::focusNextPrevChild(next);
    QWidget *to = run.at((at + (next ? 1 : run.size() - 1)) % run.size());
    to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (m_middle->isAncestorOf(to))
        m_middleScroll->ensureWidgetVisible(to, 0, 8);
    return true;
}

QSize ActionPanel::sizeHint() const
{
    const QSize hint = QWidget::sizeHint();
    return QSize(std::max(hint.width(), 400), hint.height());
}

int ActionPanel::fitToHeight(int room)
{
    m_room = room;
    m_fittedHeight = applyFit();
    return m_fittedHeight;
}

int ActionPanel::cardsHeight(bool compact) const
{
    const QMargins m = m_cardsCard->layout()->contentsMargins();
    const bool toggle = !m_holeToggle->isHidden();
    const int cards = m_holeCards->sizeHint().height();
    const int toggleHeight = toggle ? m_holeToggle->sizeHint().height() : 0;
    if (compact)
        return m.top() + m.bottom() + std::max(cards, toggleHeight);
    const int holeColumn =
        m_cardsCaption->sizeHint().height() + kHoleGap + cards + (toggle ? kHoleGap + toggleHeight : 0);
    return m.top() + m.bottom() + std::max(holeColumn, m_boardColumn->sizeHint().height());
}

int ActionPanel::applyFit()
{
    const QMargins margins = m_rootLayout->contentsMargins();
    const int spacing = m_rootLayout->spacing();
    // The header, the buttons and the sheet's margins always show; the middle rows take the rest.
    const int fixed = margins.top() + margins.bottom() + m_rootLayout->itemAt(0)->sizeHint().height()
                      + m_rootLayout->itemAt(2)->sizeHint().height() + 2 * spacing;
    const int rowSpacing = m_middle->layout()->spacing();
    // The middle rows at each step, from their sizes (whatever shows now).
    int others = 0;
    int rows = 0;
    for (QWidget *row : {m_sizerCard, m_noticeCard}) {
        if (!row->isHidden()) {
            others += row->sizeHint().expandedTo(row->minimumSizeHint()).height();
            ++rows;
        }
    }
    const bool cards = !m_cardsCard->isHidden();
    const auto middleAt = [&](bool figures, bool compact) {
        int h = others;
        int n = rows;
        if (figures) {
            h += m_figuresRow->sizeHint().height();
            ++n;
        }
        if (cards) {
            h += cardsHeight(compact);
            ++n;
        }
        return h + std::max(0, n - 1) * rowSpacing;
    };
    // Rows give way in the order they are least needed: the figures (the table shows the pot and
    // the stacks), then the board (the table shows it too); the hole cards then take a single row
    // with their toggle beside them.
    const int room = m_room < 0 ? std::numeric_limits<int>::max() : m_room;
    bool figures = true;
    bool compact = false;
    if (fixed + middleAt(figures, compact) > room)
        figures = false;
    if (fixed + middleAt(figures, compact) > room && cards)
        compact = true;
    if (m_figuresRow->isHidden() == figures)
        m_figuresRow->setVisible(figures);
    if (m_boardColumn->isHidden() != compact) {
        m_boardColumn->setVisible(!compact);
        m_cardsCaption->setVisible(!compact);
        m_holeRow->setDirection(compact ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }
    // Below that the middle scrolls; it keeps some height for its rows however short the room.
    const int needed = middleAt(figures, compact);
    const int middleHeight = std::min(needed, std::max(room - fixed, kLeastMiddleHeight));
    if (m_middleScroll->minimumHeight() != middleHeight || m_middleScroll->maximumHeight() != middleHeight)
        m_middleScroll->setFixedHeight(middleHeight);
    return fixed + middleHeight;
}

bool ActionPanel::middleScrolls() const
{
    return m_middleScroll->height() < m_middle->layout()->sizeHint().height();
}

void ActionPanel::refresh()
{
    GameAction *model = m_state->model();
    if (!model)
        return;
    m_figures = m_controls->figures();
    const ActionFigures &f = m_figures;

    const QString name = OutsideText::shownName(model->playerName).trimmed();
    static_cast<ElidedLabel *>(m_nameLabel)->setFullText(name.isEmpty() ? QStringLiteral("Player") : name);

    m_timerChip->setValue(m_state->timerText());
    m_potChip->setValue(QString::number(f.pot));
    m_stackChip->setValue(QString::number(f.stack));
    m_toCallChip->setValue(QString::number(f.toCall));
    m_toCallChip->setVisible(f.showToCall());

    m_cardsCard->setVisible(model->withCards);
    refreshCards();

    m_sizerCard->setVisible(!f.callOrFoldOnly);
    m_noticeCard->setVisible(f.callOrFoldOnly);
    m_noticeLabel->setText(f.noticeText());

    const bool enabled = m_controls->actionsEnabled();
    m_sizerTitle->setText(f.title());
    m_amountLabel->setText(f.amountText());
    m_slider->setFigures(f);
    m_slider->setEnabled(enabled);
    m_slider->setAccessibleName(f.title());
    m_slider->setAccessibleDescription(f.amountText());
    m_betButton->setText(f.betButtonText());
    const bool allIn = f.isAllIn();
    if (m_betButton->property("allIn").toBool() != allIn || m_betButton->icon().isNull()) {
        m_betButton->setIcon(glyphIcon(allIn ? Glyph::Lightning : Glyph::ArrowUpRight,
                                       allIn ? TableStyle::darkText() : TableStyle::panelText(), 18));
        m_betButton->setProperty("allIn", allIn);
        m_betButton->style()->unpolish(m_betButton);
        m_betButton->style()->polish(m_betButton);
    }
    m_betButton->setAccessibleDescription(allIn ? QStringLiteral("All-in") : QString());
    m_callButton->setText(f.callButtonText());
    for (QPushButton *button : {m_betButton, m_callButton, m_foldButton})
        button->setEnabled(enabled);
    refit();
    // The countdown's line on the sheet's top follows the seconds left.
    const double share = m_state->timerActive
                             ? std::clamp(m_state->secondsLeft() / double(TurnCountdown::kTurnSeconds), 0.0, 1.0)
                             : -1.0;
    if (share != m_lineShare) {
        m_lineShare = share;
        // Its top edge lies on pixels the panel draws itself, the rest on the opaque part.
        const QRect line(kSheetRadius, 0, std::max(0, width() - 2 * kSheetRadius), 4);
        update(line);
        m_sheetBody->update(line);
    }
}

void ActionPanel::sheetChanged()
{
    update();
    m_sheetBody->update();
}

void ActionPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_sheetBody->setGeometry(rect());
    m_sheetBody->setMask(opaqueSheet());
}

QPainterPath ActionPanel::sheetPath() const
{
    const QRectF r = QRectF(rect());
    const double radius = kSheetRadius;
    QPainterPath sheet;
    sheet.moveTo(r.left(), r.bottom());
    sheet.lineTo(r.left(), r.top() + radius);
    sheet.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
    sheet.lineTo(r.right() - radius, r.top());
    sheet.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
    sheet.lineTo(r.right(), r.bottom());
    sheet.closeSubpath();
    return sheet;
}

QRegion ActionPanel::opaqueSheet() const
{
    // Below the corners every pixel is covered whole. In their rows, the pixels that the outline's
    // fill covers whole as it is drawn, and whose neighbours it covers whole too: a screen that
    // scales the window by a fraction then finds no pixel of its own half over the corners' edges.
    const int strip = std::min(kSheetRadius, height());
    QRegion region(0, strip, width(), height() - strip);
    if (strip <= 0 || width() <= 0)
        return region;
    QImage top(width(), strip, QImage::Format_ARGB32_Premultiplied);
    top.fill(Qt::transparent);
    {
        QPainter p(&top);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(sheetPath(), Qt::white);
    }
    // Per row, the first and the last pixel covered whole (none: from > to).
    std::vector<int> from(size_t(strip), width());
    std::vector<int> to(size_t(strip), -1);
    for (int y = 0; y < strip; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(top.constScanLine(y));
        int x = 0;
        while (x < width() && qAlpha(row[x]) < 255)
            ++x;
        from[size_t(y)] = x;
        x = width() - 1;
        while (x >= 0 && qAlpha(row[x]) < 255)
            --x;
        to[size_t(y)] = x;
    }
    for (int y = 0; y < strip; ++y) {
        int first = from[size_t(y)];
        int last = to[size_t(y)];
        // The row below the corners is covered whole; the one above the sheet is not there.
        for (int near : {y - 1, y + 1}) {
            if (near < 0 || near >= strip)
                continue;
            first = std::max(first, from[size_t(near)]);
            last = std::min(last, to[size_t(near)]);
        }
        if (first + 1 <= last - 1)
            region += QRect(first + 1, y, last - first - 1, 1);
    }
    return region;
}

void ActionPanel::refit()
{
    // What the rows hold may change their height (the sizer or the notice line, the cards): the
    // panel fits itself to its room again, and asks to be placed anew when its height changes.
    const int before = m_fittedHeight;
    m_fittedHeight = applyFit();
    if (before >= 0 && m_fittedHeight != before)
        emit fittedHeightChanged();
}

void ActionPanel::refreshCards()
{
    GameAction *model = m_state->model();
    if (!model)
        return;
    const bool hidden = HoleCardsVisibility::holeCardsHidden().value();
    m_holeCards->setCards(model->holeCards, hidden);
    m_holeToggle->setVisible(!model->holeCards.isEmpty());
    // The toggle's text, tip and glyph change only with the cards' visibility.
    const QString tip = hidden ? QStringLiteral("Show cards") : QStringLiteral("Hide cards");
    if (m_holeToggle->toolTip() != tip || m_holeToggle->icon().isNull()) {
        m_holeToggle->setText(hidden ? QStringLiteral("Show") : QStringLiteral("Hide"));
        m_holeToggle->setToolTip(tip);
        m_holeToggle->setAccessibleDescription(tip);
        m_holeToggle->setIcon(glyphIcon(hidden ? Glyph::Eye : Glyph::EyeOff, QColor(0xCF, 0xE3, 0xEC), 14));
    }
    m_board->setBoard(m_state->flopCards, m_state->turnCard, m_state->riverCard, model->flopVisible, model->turnVisible,
                      model->riverVisible);
}

void ActionPanel::toggleHoleCards()
{
    Observable<bool> &hidden = HoleCardsVisibility::holeCardsHidden();
    hidden.set(!hidden.value());
}

void ActionPanel::pressCheckOrCall()
{
    QPointer<ActionPanel> self(this);
    const GameActionControls::Outcome outcome = m_controls->pressCheckOrCall();
    if (self)
        afterPress(outcome, false);
}

void ActionPanel::pressBetOrRaise()
{
    QPointer<ActionPanel> self(this);
    const GameActionControls::Outcome outcome = m_controls->pressBetOrRaise();
    if (self)
        afterPress(outcome, false);
}

void ActionPanel::pressFold()
{
    QPointer<ActionPanel> self(this);
    const GameActionControls::Outcome outcome = m_controls->pressFold();
    if (self)
        afterPress(outcome, true);
}

void ActionPanel::afterPress(GameActionControls::Outcome outcome, bool isFold)
{
    // A check, call, bet or raise the link dropped is told by the engine, which sends it; the fold is
    // sent here, so its notice is the panel's.
    if (outcome == GameActionControls::Outcome::LinkDown && isFold)
        m_services.showNotice(this, kNoticeSeconds, kServerDownNotice);
    refresh();
}

void ActionPanel::paintEvent(QPaintEvent *)
{
    // What the sheet's opaque part leaves: the edges of its rounded top corners.
    QPainter p(this);
    paintSheet(p);
}

void ActionPanel::paintSheet(QPainter &p) const
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    const double radius = kSheetRadius;
    const QPainterPath sheet = sheetPath();
    // The sheet stands on a blurred, darkened picture of what lies beneath it, tinted; until that
    // picture is drawn, on an opaque fill.
    const bool backdrop = m_backdrop->paint(p, sheet);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0.0, QColor(0x14, 0x26, 0x36, backdrop ? 150 : 255));
    fill.setColorAt(1.0, QColor(0x08, 0x12, 0x1C, backdrop ? 190 : 255));
    p.fillPath(sheet, fill);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1.0));
    p.drawPath(sheet);
    // The grabber at the top edge.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(QRectF(r.center().x() - 20, r.top() + 8, 40, 4), 2, 2);
    // A thin gold line over the sheet's top while the turn's countdown runs.
    if (m_state->timerActive) {
        const double share = std::clamp(m_state->secondsLeft() / double(TurnCountdown::kTurnSeconds), 0.0, 1.0);
        p.setBrush(withAlpha(TableStyle::gold(), 0.7));
        p.drawRoundedRect(QRectF(r.left() + radius, r.top() + 1, (r.width() - 2 * radius) * share, 2), 1, 1);
    }
}
