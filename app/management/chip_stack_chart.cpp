/*
 * Builds the chip-stack chart from the rows; the view has no parent, so the caller owns it.
 */
#include "management/chip_stack_chart.h"

#include "management/bar_default.h"

QWidget *makeChipStackChart(const ChartDataHolder &data)
{
    return new BarDefault(data);
}
