// The program's way to the chart: its module is loaded with the first chart.
#include "management/chip_stack_chart.h"
#include "platform/lazy_module.h"

#include <QString>

QWidget *makeChipStackChart(const ChartDataHolder &data)
{
    using Make = QWidget *(*)(const ChartDataHolder &);
    const auto make =
        reinterpret_cast<Make>(LazyModule::resolve(QString::fromLatin1(kChipStackChartModule), kChipStackChartEntry));
    return make ? make(data) : nullptr;
}
