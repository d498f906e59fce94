#pragma once

#include <QIcon>
#include <QRectF>

#include <functional>

class QPainter;

// An icon drawn by `paint` into a square of `logicalSize` units, at the plain pixel ratio and at
// twice it, so that it stays sharp on high-density screens.
QIcon drawnIcon(int logicalSize, const std::function<void(QPainter &, const QRectF &)> &paint);
