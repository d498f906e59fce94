#include "engine/chips_table_state.h"

#include "engine/action_sound_player.h"
#include "ui/globals.h"
#include "table/dealer_and_chips_state.h"
#include "table/seat_state.h"

#include <QAccessible>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>

namespace {

// Top notices over the table screen.
class ScreenNotices final : public EngineNotices
{
public:
    void setScreen(QWidget *screen) { m_screen = screen; }
    void showSnackBar(int seconds, const QString &text) override { Globals::showSnackBarFun(m_screen, seconds, text); }

private:
    QPointer<QWidget> m_screen;
};

// Where each seat and its chip slot sit in the private ten-seat arrangement: clockwise from the top
// right, seats on the outer columns, chip slots on the inner ones.
struct Cell
{
    int row;
    int column;
};
constexpr Cell kSeatCells[10] = {{0, 3}, {2, 3}, {3, 3}, {4, 3}, {6, 3}, {6, 0}, {4, 0}, {3, 0}, {2, 0}, {0, 0}};
constexpr Cell kChipCells[10] = {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 1}};

} // namespace

EnginePorts ChipsTableState::withScreenPorts(EnginePorts ports)
{
    if (!ports.notices)
        ports.notices = std::make_shared<ScreenNotices>();
    if (!ports.sounds)
        ports.sounds = std::make_unique<QtActionSoundPlayer>();
    return ports;
}

ChipsTableState::ChipsTableState(std::unique_ptr<ChipsTable> table, EnginePorts ports, QWidget *parent)
    : QWidget(parent)
    , ChipsTableStateBackend(std::move(table), withScreenPorts(std::move(ports)))
{
    if (auto *screenNotices = dynamic_cast<ScreenNotices *>(&notices()))
        screenNotices->setScreen(this);
    setObjectName(QStringLiteral("ChipsTableState"));
    setAccessibleName(QStringLiteral("Table"));
    // The engine's start comes first, then the screen's own.
    initState();
    buildTable();
    initActionSounds();
}

ChipsTableState::~ChipsTableState()
{
    dispose();
}

void ChipsTableState::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    disposeActionSounds();
    // The views go before the engine's models they show.
    for (auto &view : m_seatViews) {
        delete view;
        view = nullptr;
    }
    for (auto &view : m_markerViews) {
        delete view;
        view = nullptr;
    }
}

void ChipsTableState::buildTable()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    for (int i = 0; i < 10; ++i) {
        auto *seatView = new SeatState(*seat(i + 1), this);
        m_seatViews[i] = seatView;
        grid->addWidget(seatView, kSeatCells[i].row, kSeatCells[i].column, Qt::AlignCenter);
        auto *marker = new DealerAndChipsState(dealerAndChipsModel(i), this);
        m_markerViews[i] = marker;
        grid->addWidget(marker, kChipCells[i].row, kChipCells[i].column, Qt::AlignCenter);
    }
    m_potLabel = new QLabel(this);
    m_potLabel->setAlignment(Qt::AlignCenter);
    m_potLabel->setStyleSheet(QStringLiteral("color: #F4E9C9; font-weight: 600; font-size: 15px;"));
    grid->addWidget(m_potLabel, 0, 1, 1, 2);
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    updatePotLabel();
}

void ChipsTableState::updatePotLabel()
{
    if (!m_potLabel)
        return;
    const QString text = QStringLiteral("Pot %1").arg(widget().potInt);
    if (m_potLabel->text() != text) {
        m_potLabel->setText(text);
        m_potLabel->setAccessibleName(text);
    }
}

SeatState *ChipsTableState::seatWidget(int seatNr) const
{
    return seatNr >= 1 && seatNr <= 10 ? m_seatViews[seatNr - 1] : nullptr;
}

DealerAndChipsState *ChipsTableState::markerWidget(int seatNr) const
{
    return seatNr >= 1 && seatNr <= 10 ? m_markerViews[seatNr - 1] : nullptr;
}

void ChipsTableState::setState(const std::function<void()> &change)
{
    if (change)
        change();
    if (m_disposed)
        return;
    ++m_redraws;
    updatePotLabel();
    update();
    emit stateChanged();
}

void ChipsTableState::addPostFrameCallback(std::function<void()> step)
{
    QPointer<ChipsTableState> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, step = std::move(step)] {
            if (self && step)
                step();
        },
        Qt::QueuedConnection);
}

void ChipsTableState::unfocus()
{
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
}

void ChipsTableState::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0x10, 0x17, 0x1B));
    const QRectF felt = QRectF(rect()).adjusted(width() * 0.18, height() * 0.06, -width() * 0.18, -height() * 0.06);
    QRadialGradient g(felt.center(), std::max(felt.width(), felt.height()) * 0.6);
    g.setColorAt(0.0, QColor(0x1F, 0x6B, 0x4A));
    g.setColorAt(1.0, QColor(0x0E, 0x3B, 0x2A));
    p.setPen(QPen(QColor(0x5A, 0x3A, 0x22), 10));
    p.setBrush(g);
    const double r = std::min(felt.width(), felt.height()) / 2;
    p.drawRoundedRect(felt, r, r);
}
