#pragma once

#include <QColor>

class QComboBox;
class QPainter;

// The down chevron at the right end of the manager's drop-downs: style sheets draw no arrow of
// their own once the list's field is styled.
namespace DropDownChevron {

// Paints the chevron into `combo`, centred `fromRight` pixels from its right edge.
void paint(QPainter &painter, const QComboBox &combo, const QColor &colour, double fromRight = 20.0);

} // namespace DropDownChevron
