#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>

class QPainter;
class QPainterPath;
class QWidget;

// What lies under a sheet, blurred and darkened, for the sheet to stand on: the sheet's parent's
// own picture and the sheet's siblings below it. The picture is opaque: what lies beneath shows in
// it, never through it. It is drawn again once per change of what lies beneath (its owner says so,
// and the sheet's place or size changing counts), a moment later and never while the window paints;
// every repaint of the sheet in between reuses it.
class SheetBackdrop : public QObject
{
    Q_OBJECT
public:
    explicit SheetBackdrop(QWidget *sheet);

    // What lies beneath has changed; drawn again after the events of this moment (once for any
    // number of changes).
    void invalidate();
    // Draws the picture under the sheet inside `shape` (the sheet's coordinates); false when there
    // is none yet (the sheet then draws an opaque fill instead).
    bool paint(QPainter &painter, const QPainterPath &shape) const;
    // How many times the picture has been drawn.
    int drawings() const { return m_drawings; }
    bool pending() const { return m_scheduled; }

signals:
    // The picture has been drawn again; the sheet draws itself again on it.
    void pictureDrawn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void schedule();
    void draw();
    // The part of the parent that lies under the sheet where it rests and wherever it slides.
    QRect areaBeneath() const;

    QPointer<QWidget> m_sheet;
    QPixmap m_picture;
    QRect m_area; // where m_picture lies, in the parent's coordinates
    bool m_scheduled = false;
    int m_drawings = 0;
};
