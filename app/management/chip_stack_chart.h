#pragma once

class ChartDataHolder;
class QWidget;

// The results page's chip-stack chart (BarDefault). The chart is built over Qt Charts in a part of
// the library that the program loads with the first chart; null when that part cannot be loaded.
QWidget *makeChipStackChart(const ChartDataHolder &data);

// The module that holds the chart, and its entry (see chip_stack_chart_module.cpp).
inline constexpr const char *kChipStackChartModule = "felthaven_chart.so";
inline constexpr const char *kChipStackChartEntry = "felthaven_make_chip_stack_chart";
