// The entry of the chart's module (data/felthaven_chart.so), which the library loads with the
// first chart.
#include "management/chip_stack_chart.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT QWidget *felthaven_make_chip_stack_chart(const ChartDataHolder &data)
{
    return makeChipStackChart(data);
}
