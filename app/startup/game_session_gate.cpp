#include "game_session_gate.h"

#include "ui/app_constants.h"

#include <QPainter>
#include <QRadialGradient>

GameSessionGate::GameSessionGate(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GameSessionGate"));
    setAccessibleName(AppConstants::appName());
}

void GameSessionGate::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient felt(rect().center(), qMax(width(), height()) * 0.7);
    felt.setColorAt(0.0, QColor(0x1f, 0x7a, 0x4a));
    felt.setColorAt(1.0, QColor(0x0b, 0x3d, 0x24));
    p.fillRect(rect(), felt);
    QFont f = font();
    f.setPointSizeF(28);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0xf2, 0xe6, 0xc8));
    p.drawText(rect(), Qt::AlignCenter, AppConstants::appName());
}
