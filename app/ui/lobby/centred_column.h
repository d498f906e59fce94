#pragma once

#include <QMargins>
#include <QWidget>

// Holds one child at the top centre: as wide as the room inside the margins allows, up to a maximum
// width, and as tall as the child needs at that width. Made to be the content of a scroll area.
class CentredColumn : public QWidget
{
    Q_OBJECT
public:
    CentredColumn(QWidget *child, int maxWidth, QMargins margins, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    int maxWidth() const { return m_maxWidth; }
    QMargins margins() const { return m_margins; }
    void setMaxWidth(int maxWidth);
    void setMargins(QMargins margins);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int childWidthFor(int width) const;
    int childHeightFor(int childWidth) const;
    void placeChild();

    QWidget *m_child;
    int m_maxWidth;
    QMargins m_margins;
};
