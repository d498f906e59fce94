#pragma once

#include "ui/app_identity.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class OverlayDialog;
class QLabel;
class QPushButton;

class MenyAppBar;

// The table screen's app bar builder. The table screen makes one with the engine's operations each
// time it draws and asks it for the bar; the bar holds no reference to the engine.
class Meny
{
public:
    // The five operations, none taking arguments.
    struct Operations
    {
        std::function<void()> gameStatus;   // opens the results page
        std::function<void()> gameSettings; // opens the game settings page
        std::function<void()> cashier;      // the local player's settings
        std::function<void()> leaveGame;    // leaves the game (not awaited)
        std::function<void()> profile;      // the own profile at a public table; empty: no "Profile"
    };

    explicit Meny(Operations operations);

    // The bar for the screen `context`: hasGame tells whether a game exists, publicMode whether the
    // table is public. "Back" replaces the menu button when no game exists and a page lies below
    // `context` on its page stack.
    MenyAppBar *setAppBar(QWidget *context, bool hasGame, bool publicMode) const;

    const Operations &operations() const { return m_operations; }

    // Whether a page lies below the page that holds `context` on its page stack.
    static bool canGoBack(const QWidget *context);

    // The logo's resource path; tests point it at a missing file.
    static QString logoAsset();
    static void setLogoAsset(const QString &path);

    static constexpr int kBarHeight = 56;
    static inline const QColor kCyan = QColor(0xFF00E5FF);
    static inline const QColor kLeaveRed = QColor(0xFFFF4444);

private:
    Operations m_operations;
};

// The bar that Meny::setAppBar builds: the leading button, the logo and name, the icon buttons.
class MenyAppBar : public QWidget
{
    Q_OBJECT
public:
    QPushButton *leadingButton() const { return m_leading; }
    bool showsBack() const { return m_back; }
    // The icon button with this tooltip, or null.
    QPushButton *action(const QString &tooltip) const;
    QList<QPushButton *> actions() const { return m_actions; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *logoLabel() const { return m_logo; }
    // Whether the logo picture loaded (else the style icon stands in its place).
    bool logoLoaded() const { return m_logoLoaded; }

    // The leave confirmation: "Leave game?" with "Cancel" and "Leave". A click outside does not
    // close it; Escape is "Cancel". "Leave" closes it and then starts the leave.
    OverlayDialog *confirmLeave();

signals:
    // The menu button: the screen opens its drawer.
    void menuRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class Meny;
    MenyAppBar(QWidget *context, const Meny::Operations &operations, bool hasGame, bool publicMode);
    // One icon button: a dark 36 × 34 rounded square framed in `color`, the icon (18) in `color`.
    QPushButton *hudIcon(int icon, std::function<void()> onPressed, const QString &tooltip = QString(),
                         const QColor &color = Meny::kCyan);

    QPointer<QWidget> m_context;
    Meny::Operations m_operations;
    QPushButton *m_leading = nullptr;
    bool m_back = false;
    QLabel *m_logo = nullptr;
    QLabel *m_title = nullptr;
    bool m_logoLoaded = false;
    QList<QPushButton *> m_actions;
};
