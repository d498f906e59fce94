/*
 * Helpers for the lobby widget tests: showing a widget at a size, rendering it to an image,
 * sampling colours at logical points, comparing colours and sending keys. Helpers whose effect
 * later checks depend on settle the event loop before returning.
 */
#include "lobby_test_support.h"

#include "picture_support.h"
#include "test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>

namespace LobbyTestSupport {

QString savePicture(const QImage &image, const QString &name)
{
    return TestingSupport::savePicture(image, QStringLiteral(LOBBY_OUTPUT_DIR), name);
}

void showAt(QWidget &widget, QSize size)
{
    widget.resize(size);
    widget.show();
    widget.activateWindow();
    // The widget is made the active window so focus and key events reach it. settle then lets
    // layout and painting finish before the caller inspects anything.
    QApplication::setActiveWindow(&widget);
    TestingSupport::settle();
}

QImage render(QWidget &widget, double pixelRatio)
{
    // The image is sized in device pixels and tagged with the ratio, so painting stays in logical
    // coordinates. At ratio 2, a 100 by 50 widget gives a 200 by 100 image.
    QImage image(widget.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    // Filled transparent, so pixels the widget leaves unpainted read as alpha 0, which the corner
    // and divider checks rely on.
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QColor colourAt(const QImage &image, QPoint logical)
{
    const double ratio = image.devicePixelRatio();
    // Logical points are scaled by the image's ratio and truncated: (3, 5) at ratio 2 reads pixel
    // (6, 10).
    return image.pixelColor(int(logical.x() * ratio), int(logical.y() * ratio));
}

bool near(const QColor &a, const QColor &b, int tolerance)
{
    // Only red, green and blue are compared; alpha is ignored.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *iface = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return iface ? iface->text(QAccessible::Name) : QString();
}

void pressKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &release);
    TestingSupport::settle();
}

bool tabTo(QWidget *window, QWidget *target, int limit)
{
    for (int i = 0; i < limit; ++i) {
        QWidget *focused = QApplication::focusWidget();
        if (focused == target)
            return true;
        // With no focus widget, Tab goes to the window so focus can start there. The target is
        // checked once more after the loop, so the result of the last press also counts.
        pressKey(focused ? focused : window, Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
}

QImage plainPicture(const QColor &colour, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

} // namespace LobbyTestSupport
