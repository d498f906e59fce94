#include "engine/table_screen_dialogs.h"

#include "ui/clock_overlay_dialog.h"

#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

void TableScreenDialogs::showConfirmDialog(const EngineConfirm &dialog, std::function<void(bool confirmed)> onAnswer)
{
    if (!m_screen)
        return;
    QList<ClockOverlayDialog::Button> buttons{{dialog.cancelLabel, 0, false, dialog.confirmLabel.isEmpty()}};
    if (!dialog.confirmLabel.isEmpty())
        buttons.append({dialog.confirmLabel, 1, false, true});
    ClockOverlayDialog *overlay =
        ClockOverlayDialog::open(m_screen, dialog.title, dialog.text, nullptr, buttons, dialog.dismissible,
                                 [onAnswer = std::move(onAnswer)](int answer) {
                                     if (onAnswer)
                                         onAnswer(answer == 1);
                                 });
    if (dialog.icon == EngineConfirm::Icon::ManagerShield) {
        if (auto *layout = qobject_cast<QVBoxLayout *>(overlay->card()->layout())) {
            auto *icon = new ManagerShieldIcon(overlay->card());
            layout->insertWidget(0, icon, 0, Qt::AlignHCenter);
        }
    }
}

ManagerShieldIcon::ManagerShieldIcon(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("Game manager"));
}

void ManagerShieldIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(3, 2, -3, -2);
    // The shield: a flat top with rounded shoulders narrowing to a point.
    QPainterPath shield;
    shield.moveTo(r.center().x(), r.top());
    shield.cubicTo(r.left() + r.width() * 0.3, r.top() + r.height() * 0.12, r.left(), r.top() + r.height() * 0.1,
                   r.left(), r.top() + r.height() * 0.16);
    shield.lineTo(r.left(), r.top() + r.height() * 0.45);
    shield.cubicTo(r.left(), r.top() + r.height() * 0.75, r.center().x() - r.width() * 0.2, r.bottom() - 4,
                   r.center().x(), r.bottom());
    shield.cubicTo(r.center().x() + r.width() * 0.2, r.bottom() - 4, r.right(), r.top() + r.height() * 0.75, r.right(),
                   r.top() + r.height() * 0.45);
    shield.lineTo(r.right(), r.top() + r.height() * 0.16);
    shield.cubicTo(r.right(), r.top() + r.height() * 0.1, r.left() + r.width() * 0.7, r.top() + r.height() * 0.12,
                   r.center().x(), r.top());
    shield.closeSubpath();
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0.0, QColor(0xF2, 0xC1, 0x4E));
    fill.setColorAt(1.0, QColor(0xB8, 0x86, 0x1E));
    p.setPen(QPen(QColor(0x7A, 0x57, 0x10), 1.5));
    p.setBrush(fill);
    p.drawPath(shield);

    // A star in the middle.
    const QPointF c(r.center().x(), r.top() + r.height() * 0.46);
    const double outer = r.width() * 0.24;
    const double inner = outer * 0.45;
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double radius = (i % 2 == 0) ? outer : inner;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1F, 0x2A, 0x30));
    p.drawPath(star);
}
