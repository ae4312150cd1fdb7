// Start-up measurement: the time from the program's entry to its window's first paint, for the benchmarks.
#pragma once

#include <chrono>
#include <functional>

class QWidget;

namespace firstpaint {

// With TRADEWICK_FIRSTPAINT_FILE set, the milliseconds from `started` to the first paint of `window` (or of a widget
// inside it) are written to that file, `beforeend` runs (the shop's lock is let go), and the program ends at once
// with status 0: no question on screen is answered, nothing is written or kept, every leftover of earlier runs stays
// as it was. Without the variable nothing happens.
void watch(QWidget *window, std::chrono::steady_clock::time_point started, std::function<void()> beforeend = {});

} // namespace firstpaint
