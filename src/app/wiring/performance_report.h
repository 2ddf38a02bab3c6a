#pragma once
#include <string>
#include <vector>

#include "app/overlay/coordinator.h"

class QMessageBox;
class QWidget;

namespace orvanta {

// The performance report the person asks for from the menu: key-to-screen latency, pill drawing, the
// layer tap, CPU and memory, and the extra lines of the key sounds, shown in an alert.
namespace PerformanceReport {

// The report's text as it stands now, measured against the coordinator's meter.
std::string text(const Coordinator& coordinator, const std::vector<std::string>& extra);

// Measures, records a CPU sample so that the next report measures from here, and runs the alert
// modally until the person dismisses it. The alert belongs to `owner` (the window it was asked for in)
// where there is one. `shown` sees the alert before it runs (tests close it there).
void show(Coordinator& coordinator, const std::vector<std::string>& extra, QWidget* owner,
          const std::function<void(QMessageBox&)>& shown = {});

}  // namespace PerformanceReport
}  // namespace orvanta
