/*
 * Draws the small marker beside a seat. The widget keeps a shared DealerAndChips model and
 * attaches itself to the model's key, so the engine can reach refreshState through it.
 * refreshState brings the accessible name up to date, asks for a new layout only when the number
 * of items shown changes, and repaints. paintEvent scales the 25-unit column evenly to fit the
 * widget and stacks the button above the chips.
 */
#include "dealer_and_chips_state.h"

#include "table/card_painter.h"
#include "table/public_table_layout.h"
#include "table/table_art.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr double kColumnWidth = 25;
constexpr double kItem = 25;
} // namespace

// A null model is replaced by DealerAndChips::create(0), so m_model is never null in the other
// methods.
DealerAndChipsState::DealerAndChipsState(std::shared_ptr<DealerAndChips> model, QWidget *parent)
    : QWidget(parent)
    , m_model(model ? std::move(model) : DealerAndChips::create(0))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_attachment.reset(m_model->key, this);
    // Whether the seat exists can change with the layout.
    connect(&PublicTableLayout::publicActiveSeats(), &ChangeNotifier::changed, this,
            &DealerAndChipsState::refreshState);
    setAccessibleName(m_model->accessibleText());
}

DealerAndChipsState::~DealerAndChipsState() = default;

void DealerAndChipsState::refreshState()
{
    const QString text = m_model->accessibleText();
    if (accessibleName() != text)
        setAccessibleName(text);
    // m_items starts at -1, so the first refresh always stores the count and calls updateGeometry.
    // After that only a change of count does: losing the chips turns 2 into 1 and the hint from
    // 25x50 into 25x25.
    if (items() != m_items) {
        m_items = items();
        updateGeometry();
    }
    update();
}

int DealerAndChipsState::items() const
{
    if (!m_model->visible())
        return 0;
    return int(m_model->dealerButton) + int(m_model->chips);
}

QSize DealerAndChipsState::sizeHint() const
{
    // The column holds what it shows; nothing shows as an empty box.
    const int n = items();
    return n == 0 ? QSize(0, 0) : QSize(int(kColumnWidth), int(n * kItem));
}

QSize DealerAndChipsState::largestSize()
{
    return QSize(int(kColumnWidth), int(2 * kItem));
}

void DealerAndChipsState::paintEvent(QPaintEvent *)
{
    if (!m_model->visible())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int n = items();
    if (n == 0)
        return;
    // The scale fits the column both ways. With two items in a 60x100 widget it is min(2.4, 2) =
    // 2, and the column is centred with a 5-pixel offset and drawn from the top.
    const double scale = std::min(width() / kColumnWidth, height() / (n * kItem));
    // A zero-sized widget gives a scale of 0, and painting stops rather than scaling by zero.
    if (scale <= 0)
        return;
    p.translate((width() - kColumnWidth * scale) / 2, 0);
    p.scale(scale, scale);
    double y = 0;
    if (m_model->dealerButton) {
        // The button is handed to TableArt::drawCached under the key "dealer" together with a
        // painting callback. The chips then go one item lower.
        TableArt::drawCached(p, QRectF(0, y, kItem, kItem), QStringLiteral("dealer"), 1.0,
                             [](QPainter &bp, const QRectF &r) { DealerButtonPainter::paint(bp, r); });
        y += kItem;
    }
    if (m_model->chips)
        TableArt::drawChips(p, QRectF(0, y, kItem, kItem));
}
