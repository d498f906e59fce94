#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

class QAccessibleInterface;

namespace TableViewsSupport {

// The folder the tests write their pictures to (made on first use).
QString outputDir();
// Saves a picture under the output folder; returns the path.
QString savePicture(const QImage &image, const QString &name);

// Renders a widget into an image of its size on a transparent background.
QImage render(QWidget &widget);
// Pixels within `tolerance` (per channel) of `colour`, among those not transparent.
int countNear(const QImage &image, const QColor &colour, int tolerance);
int countOpaque(const QImage &image);

// The accessible name and role a screen reader gets for a widget.
QString accessibleName(QWidget &widget);
int accessibleRole(QWidget &widget);

// A dark table felt behind the views, so pictures look as they do on the table.
class Felt : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace TableViewsSupport
