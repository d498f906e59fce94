#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

// The pictures of the lobby's look, built into the library as resources under their asset paths
// ("assets/images/mountainlobby.png" is ":/assets/images/mountainlobby.png"). Each picture is read
// once and kept.
namespace LobbyImages {

using Loader = std::function<QImage(const QString &assetPath)>;

// The picture at `assetPath`, or a null image when it cannot be read.
QImage load(const QString &assetPath);

// The picture at `assetPath` scaled smoothly to `pixels` (device pixels), kept while that size
// stays. A big backdrop is also built in at half its size ("…_half.png", made by tools/lobby_art):
// up to that size the picture is scaled from there, without decoding the whole one. A null image
// when the picture cannot be read.
QImage scaledTo(const QString &assetPath, QSize pixels);

// How scaledTo() makes its copy of the picture at `assetPath`, as work for a worker thread: it
// touches nothing kept here (a test loader set now is called there).
std::function<QImage(QSize pixels)> scalingOf(const QString &assetPath);

// Starts reading the picture at `assetPath` on a worker thread, so that the load() that first asks
// for it (a screen's first frame) finds it decoded or waits only for what is left. With `pixels`,
// the worker also scales it to that size, for the scaledTo() that first asks for it at that size.
// Does nothing when the picture is kept already or a test loader is set.
void prefetch(const QString &assetPath, QSize pixels = {});
// Whether a read that prefetch() started is still waiting for its first load() or scaledTo().
bool prefetching(const QString &assetPath);

// Replaces how pictures are read (tests make them fail); an empty loader restores the resources.
// Forgets every picture read so far.
void setLoader(Loader loader);

// A soft, blurred copy of `image` (kept), for frosted glass over it.
QImage frosted(const QImage &image);

// Draws `image` so that it covers `target`, keeping its proportions and cutting the overflow;
// `alignment` says which part stays in view (Qt::AlignCenter, or Qt::AlignTop | Qt::AlignHCenter).
// The picture is scaled smoothly once per size and device scale, so scrolling only blits it.
void drawCover(QPainter &painter, const QRectF &target, const QImage &image, Qt::Alignment alignment = Qt::AlignCenter);
// `image` scaled smoothly to `pixels` for a device of `deviceScale`, kept while that size stays
// (the copy drawCover() draws).
QImage keptScaled(const QImage &image, QSize pixels, double deviceScale);
// Where drawCover() puts a picture of `imageSize`, and how big it draws it.
QRectF coverRect(const QRectF &target, const QSizeF &imageSize, Qt::Alignment alignment = Qt::AlignCenter);

} // namespace LobbyImages
