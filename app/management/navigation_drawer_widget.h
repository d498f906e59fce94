#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;
class QLabel;

// The table screen's side drawer: a short list of table actions that slides in from the left over
// a scrim. The table screen builds it with the engine's operations and two flags each time it draws;
// it holds no reference to the engine. It shows fewer entries at public tables.
class NavigationDrawerWidget : public QWidget
{
    Q_OBJECT
public:
    // The operations take no arguments.
    struct Fields
    {
        std::function<void()> gameStatus;     // opens the results page
        std::function<void()> pdf;            // saves the game report
        std::function<void()> playerSettings; // the local player's settings
        std::function<void()> removePlayers;  // the remove-players flow
        std::function<void()> spectate;       // gives up the seat to watch
        std::function<void()> rotateTurn;     // moves a stuck turn on (checks the engine's role itself)
        bool publicMode = false;              // a public table
        std::function<void()> publicCashier;  // the public cashier
        bool gameManager = false;             // this device is the game manager, as the screen last drew it
    };

    explicit NavigationDrawerWidget(Fields fields, QWidget *parent = nullptr);

    const Fields &fields() const { return m_fields; }

    // Opens the drawer over `host` (it covers the host and follows its size); the focus goes to the
    // first entry and comes back to `opener` when the drawer closes.
    void open(QWidget *host, QWidget *opener);
    // Closes the drawer (at once) and hands the focus back to its opener.
    void closeDrawer();
    bool isOpen() const { return m_open; }

    // The entries' buttons, top to bottom (the divider is not a button).
    QList<QPushButton *> entries() const { return m_entries; }
    QPushButton *entry(const QString &title) const;
    QWidget *panel() const { return m_panel; }
    QLabel *versionLabel() const { return m_version; }
    static constexpr int kPanelMaxWidth = 304;

    // Closes the drawer and then runs entry `index` (see TableMenuEntries::DrawerIndex).
    void selectedItem(QWidget *context, int index);

    // Off in tests: the drawer appears at once.
    static void setAnimationsEnabled(bool enabled);

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab and the arrow keys cycle through the entries and stay in the drawer.
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void build();
    // One compact entry: the icon, the title in white (14), a tap runs `action`.
    QPushButton *buildMenuItem(int icon, std::function<void()> action, const QString &title);
    void placePanel(double shown);
    void moveFocus(int step);

    Fields m_fields;
    QWidget *m_panel = nullptr;
    QList<QPushButton *> m_entries;
    QLabel *m_version = nullptr;
    QPointer<QWidget> m_host;
    QPointer<QWidget> m_opener;
    bool m_open = false;
};
