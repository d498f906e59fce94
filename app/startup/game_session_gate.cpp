#include "game_session_gate.h"

#include "ui/app_constants.h"

#include <QVBoxLayout>

GameSessionGate::GameSessionGate(ScreenBuilder privateHome, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GameSessionGate"));
    setAccessibleName(AppConstants::appName());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (privateHome) {
        m_screen = privateHome(this);
        if (m_screen)
            layout->addWidget(m_screen);
    }
}
