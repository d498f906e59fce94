#pragma once

#include "ui/modal_cover.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QFrame;
class QPushButton;

// A dialog drawn inside the window: a barrier over the window with a card in the middle. It never
// blocks: the answer arrives through a callback, once, and the dialog then removes itself. The
// keyboard focus goes to the card's first control and Tab goes round the card's controls; the
// barrier never takes the focus. While it is open, nothing under it can be used (ModalCover). Once
// answered, the focus goes back to the control that had it when
// the dialog opened (or, where that is gone, to the first control under the dialog).
class OverlayDialog : public QWidget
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

    struct Options
    {
        // A click outside the card or Escape answers kDismissed; otherwise only the card answers.
        bool dismissible = true;
        // Escape answers kDismissed even when the dialog is not dismissible.
        bool escapeDismisses = false;
        // The barrier's colour; its alpha is replaced by barrierOpacity.
        QColor barrierColor = QColor(5, 13, 26);
        double barrierOpacity = 170.0 / 255.0;
        // Width bounds of the card (logical pixels).
        int minCardWidth = 280;
        int maxCardWidth = 420;
        // A small heading above the title; none when empty.
        QString heading;
    };

    // Opens the dialog over `host`'s window. `extra` (may be null) is placed between the text and
    // the buttons. A dismissible dialog answers kDismissed on a click outside the card or Escape.
    static OverlayDialog *open(QWidget *host, const QString &title, const QString &text, QWidget *extra,
                               const QList<Button> &buttons, bool dismissible, std::function<void(int)> onAnswer);
    static OverlayDialog *open(QWidget *host, const QString &title, const QString &text, QWidget *extra,
                               const QList<Button> &buttons, const Options &options, std::function<void(int)> onAnswer);
    // Opens a dialog around a card the caller built: the card's own controls answer through
    // answer(); buttons registered with addButton() are found by button().
    static OverlayDialog *openCard(QWidget *host, QFrame *card, const Options &options,
                                   std::function<void(int)> onAnswer);

    // The dialog currently open over `host`'s window, if any.
    static OverlayDialog *openOver(QWidget *host);
    // A dialog with this title and text that is open over `host`'s window, if any: a caller that
    // would show the same dialog again leaves that one to answer.
    static OverlayDialog *openAlike(QWidget *host, const QString &title, const QString &text);

    QPushButton *button(const QString &label) const;
    void addButton(QPushButton *button) { m_buttons.append(button); }
    QFrame *card() const { return m_card; }
    const Options &options() const { return m_options; }
    // Closes the dialog with this answer (the callback runs once).
    void answer(int value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    OverlayDialog(QWidget *window, const Options &options, std::function<void(int)> onAnswer);
    void place(QFrame *card);
    // The card's control after (or before) `from` in the focus chain, or null.
    QWidget *nextControl(QWidget *from, bool forward) const;

    QPointer<QWidget> m_window;
    // What had the keyboard focus when the dialog opened.
    QPointer<QWidget> m_opener;
    QFrame *m_card = nullptr;
    QList<QPushButton *> m_buttons;
    Options m_options;
    bool m_answered = false;
    ModalCover m_cover;
    std::function<void(int)> m_onAnswer;
};
