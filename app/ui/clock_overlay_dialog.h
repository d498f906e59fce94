#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QFrame;
class QPushButton;

// A dialog drawn inside the window: a veil over the window with a card in the middle. It never
// blocks: the answer arrives through a callback, once, and the dialog then removes itself.
class ClockOverlayDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDismissed = -1;

    struct Button
    {
        QString label;
        int answer = 0;
        bool destructive = false; // drawn red
        bool primary = false;     // drawn filled
    };

    // How the card and the veil look.
    struct Look
    {
        // A small heading above the title; none when empty.
        QString heading;
        int maxWidth = 420;
        QColor veil = QColor(5, 13, 26, 170);
    };

    // Opens the dialog over `host`'s window. `extra` (may be null) is placed between the text and
    // the buttons. A dismissible dialog answers kDismissed on a click outside the card or Escape.
    static ClockOverlayDialog *open(QWidget *host, const QString &title, const QString &text, QWidget *extra,
                                    const QList<Button> &buttons, bool dismissible, std::function<void(int)> onAnswer);
    // The same with its own look.
    static ClockOverlayDialog *open(QWidget *host, const Look &look, const QString &title, const QString &text,
                                    QWidget *extra, const QList<Button> &buttons, bool dismissible,
                                    std::function<void(int)> onAnswer);

    // The dialog currently open over `host`'s window, if any.
    static ClockOverlayDialog *openOver(QWidget *host);

    QPushButton *button(const QString &label) const;
    QFrame *card() const { return m_card; }
    // Closes the dialog with this answer (the callback runs once).
    void answer(int value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ClockOverlayDialog(QWidget *window, bool dismissible, std::function<void(int)> onAnswer);

    QPointer<QWidget> m_window;
    QFrame *m_card = nullptr;
    QList<QPushButton *> m_buttons;
    bool m_dismissible = true;
    QColor m_veil;
    bool m_answered = false;
    std::function<void(int)> m_onAnswer;
};
