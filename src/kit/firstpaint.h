// Start-up measurement: the time from the program's entry to its window's first paint, for the benchmarks.
#pragma once

#include <chrono>

class QWidget;

namespace firstpaint {

// With TRADEWICK_FIRSTPAINT_FILE set, the milliseconds from `started` to the first paint of `window` (or of a widget
// inside it) are written to that file and the program quits; without it nothing happens.
void watch(QWidget *window, std::chrono::steady_clock::time_point started);

} // namespace firstpaint
