#pragma once

#include "startup/start_panel_presenter.h"

// The start panel's notices and dialogs as overlays in the window of the table screen: the top
// notices of Globals and the in-window dialogs of ClockOverlayDialog. The start screen is the
// named route "/play" of the navigation stack that holds the table screen.
class StartPanelOverlays final : public StartPanelPresenter
{
public:
    static inline const QString kStartRoute = QStringLiteral("/play");

    void showNotice(QObject *context, int seconds, const QString &text) override;
    void showNoticeWithAction(QObject *context, int seconds, const QString &text, const QString &actionLabel,
                              const QString &hint, std::function<void()> action) override;
    void showDialog(QObject *context, const Dialog &dialog, std::function<void(int answer)> onAnswer) override;
    void openStartScreen(QObject *context) override;
};
