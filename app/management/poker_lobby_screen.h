#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

// The table's menu card: the game code and the buttons for the table's actions, more of them at
// private tables and some only for the game manager. The table screen builds it with the engine's
// operations, the game code and two flags each time it draws, and slides it in over the table
// while its menu is open; the card holds no reference to the engine.
class PokerLobbyScreen : public QFrame
{
    Q_OBJECT
public:
    struct Fields
    {
        QColor accent = QColor(0xFF00ACC1);
        std::function<void()> close; // closes the open panels, this card included
        QString gameCode;
        std::function<void()> becomeManager; // asks for the game-manager role
        std::function<void()> removePlayers;
        std::function<void()> spectate;
        std::function<void()> gameSettings;
        std::function<void()> cashier; // the public cashier at a public table, else the player settings
        std::function<void()> gameStatus;
        std::function<void()> pdf;
        bool gameManager = false;    // as the screen last drew it
        std::function<void()> leave; // asks first, then leaves
        std::function<void()> rotateTurn;
        bool publicMode = false;
    };

    explicit PokerLobbyScreen(Fields fields, QWidget *parent = nullptr);

    const Fields &fields() const { return m_fields; }
    QPushButton *closeButton() const { return m_close; }
    QLabel *header() const { return m_header; }
    QLabel *versionLabel() const { return m_version; }
    QList<QPushButton *> buttons() const { return m_buttons; }
    QPushButton *button(const QString &title) const;

    // Runs `action` when the card's game-manager flag is set; otherwise shows the refusal for 2 s.
    void _runManagerAction(QWidget *context, const std::function<void()> &action);

    // Gives the keyboard to the first button.
    void takeFocus();

    static constexpr int kMinWidth = 300;
    static constexpr int kMaxWidth = 390;
    static constexpr int kMinHeight = 200;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // One framed button: the icon in the accent colour, the title in white (13); a tap runs `action`.
    QPushButton *_lobbyButton(int icon, const QString &title, std::function<void()> action);
    QList<QPushButton *> focusChain() const;

    Fields m_fields;
    QPushButton *m_close = nullptr;
    QLabel *m_header = nullptr;
    QLabel *m_version = nullptr;
    QList<QPushButton *> m_buttons;
};
