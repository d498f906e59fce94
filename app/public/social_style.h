#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

// The look shared by the own profile page and the player sheet.
namespace SocialStyle {

QColor sheetColor();
QColor pageColor();
QColor dangerColor();

// A plain-text label in `font` and `colour`.
QLabel *label(const QString &text, const QFont &font, const QColor &colour, QWidget *parent);
// A section heading ("Send a gift", "Friends", ...).
QLabel *heading(const QString &text, QWidget *parent);

// A filled cyan button.
void stylePrimary(QPushButton *button);
// An outlined button in `colour`.
void styleOutlined(QPushButton *button, const QColor &colour);
// A borderless text button in `colour`.
void styleText(QPushButton *button, const QColor &colour);
// A transparent scroll area with a thin light scrollbar.
void styleScroll(QScrollArea *scroll);

} // namespace SocialStyle
