#pragma once

#include <QCheckBox>
#include <QColor>
#include <QIcon>
#include <QString>

class QAbstractButton;
class QScrollArea;
class QWidget;

// A tick box with the player's name, drawn for the dark card: a rounded box (teal with a white
// tick when ticked) and the name in light grey; the whole row takes the click, and the keyboard
// focus shows as a gold outline. The row takes the width its card has for it: a name wider than
// that is cut with an ellipsis where it is drawn, so that the row and its outline stay whole.
class ManagerTickBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit ManagerTickBox(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_hover = false;
};

// Small parts shared by the game manager's dialogs.
namespace ManagerDialogParts {

// Shows a player's name on a button or tick box as the player typed it (an ampersand stays an
// ampersand, control characters left out); a name wider than maxWidth pixels in the button's own font
// is cut with an ellipsis (the whole name stays its accessible name and tooltip).
void setPlainButtonText(QAbstractButton *button, const QString &text, int maxWidth);

// Draws a white tick inside `box`.
void paintTick(class QPainter &p, const QRectF &box, const QColor &colour);

// A scroll area without a frame or a tab stop of its own, holding `content`.
QScrollArea *scrollable(QWidget *content, QWidget *parent);

// A person with a minus sign beside it: removing a player.
QIcon personRemoveIcon(const QColor &colour, int size);

} // namespace ManagerDialogParts
