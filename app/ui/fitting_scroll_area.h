#pragma once

#include <QScrollArea>

// A scroll area as tall as its content wants at its width: a card grows with what it holds and
// scrolls only when the window is too short for it. Its content wraps at the area's width (no
// scrolling across).
class FittingScrollArea : public QScrollArea
{
public:
    explicit FittingScrollArea(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // At least a little of the content stays in view.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
};
