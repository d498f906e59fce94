#pragma once

#include "ui/lobby/lobby_images.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace LobbyTestSupport {

// Saves `image` as `name` under the build's test-output folder; returns the path.
QString savePicture(const QImage &image, const QString &name);
// Shows `widget` as a window of `size` on the offscreen screen and lets it lay itself out.
void showAt(QWidget &widget, QSize size);
// Renders `widget` with its children at a device pixel ratio (1 or 2).
QImage render(QWidget &widget, double pixelRatio = 1.0);
// The colour at a logical point of a rendering (pixel ratio taken into account).
QColor colourAt(const QImage &image, QPoint logical);
// Whether two colours are within `tolerance` per channel.
bool near(const QColor &a, const QColor &b, int tolerance);
// What a screen reader hears for `widget`.
QString accessibleName(QWidget *widget);
// Sends a key press and release to `widget`.
void pressKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Presses Tab on the window's focused widget until `target` has the focus (at most `limit` times).
bool tabTo(QWidget *window, QWidget *target, int limit = 40);

// Replaces the pictures of the lobby's look for the lifetime of the object.
class ScopedImageLoader
{
public:
    explicit ScopedImageLoader(LobbyImages::Loader loader) { LobbyImages::setLoader(std::move(loader)); }
    ~ScopedImageLoader() { LobbyImages::setLoader({}); }
};

// A picture of one plain colour, for checks on what is drawn over it.
QImage plainPicture(const QColor &colour, QSize size = QSize(64, 64));

} // namespace LobbyTestSupport
