#pragma once

#include "table/player_settings.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

// The stand-in player-settings page of a seat: it shows the seat's figures and goes back without a
// result. The real settings page replaces it through SeatServices::openPlayerSettings.
class PlayerSettingsPlaceholder : public QWidget
{
    Q_OBJECT
public:
    explicit PlayerSettingsPlaceholder(const PlayerSettingsRequest &request, QWidget *parent = nullptr);

signals:
    void backRequested();
};

// Pushes the placeholder page onto the navigation stack that holds `context` and completes when the
// page is gone; without a navigation stack it completes at once. The result is always none.
QCoro::Task<std::optional<BoxedReturns>> openPlayerSettingsPlaceholder(QWidget *context, PlayerSettingsRequest request);
