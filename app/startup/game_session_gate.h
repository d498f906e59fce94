#pragma once

#include "engine/chips_table_state.h"
#include "public/public_table_session.h"
#include "startup/table_screen_builder.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class FelthavenLoadingView;

// The home screen of the root: it decides which table the user sees first, the public table at
// which the user sat when the program last stopped or the private home table with the start panel
// over it, shows a loading ring until it has decided, and after the first frame with a table makes
// the desktop shortcut offer. Each gate decides once.
class GameSessionGate : public QWidget
{
    Q_OBJECT
public:
    // The ports of the table screen the gate opens (and where it reads the stored public seat).
    using PortsSource = std::function<TableScreenPorts()>;
    // The desktop shortcut offer, made over the gate's window.
    using ShortcutOffer = std::function<void(QWidget *context)>;

    GameSessionGate(PortsSource ports, ShortcutOffer offerShortcut, QWidget *parent = nullptr);

    // The table screen the gate opened (`table`), or null while it is still deciding.
    ChipsTableState *screen() const { return m_screen; }
    FelthavenLoadingView *loadingView() const { return m_loading; }

    // The table a stored public seat opens: the three leading settings 0, a small blind below 1 as
    // 2, a buy-in not above 0 as 500.0 (also the starting chips), and a seat count other than 2, 6
    // or 10 as 10.
    static std::unique_ptr<ChipsTable> publicTableFrom(const PublicTableResume &record);
    // The record's player name when it has one; else the signed-in player's table name, trimmed
    // and cut to 12 characters; else none (the record is not resumed).
    static std::optional<PublicTableResume> withPlayerName(PublicTableResume record, const QString &tableDisplayName);

    static constexpr int kMaxNameLength = 12;

    // Starts decoding the picture behind the private home table that a gate over `store` opens in
    // a window of size `window` (device pixels: `window` × `deviceScale`), so that the table's first
    // frame does not wait for it; a wide window's picture is also scaled to the window there.
    // Nothing when a public seat is stored: the gate opens that table instead.
    static void prefetchHomePicture(PreferenceStore &store, QSize window, qreal deviceScale = 1.0);

signals:
    // The gate decided and shows its table screen.
    void tableOpened();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> _boot();
    void offerShortcut();

    PortsSource m_ports;
    ShortcutOffer m_offerShortcut;
    QPointer<ChipsTableState> m_screen;
    FelthavenLoadingView *m_loading = nullptr;
};
