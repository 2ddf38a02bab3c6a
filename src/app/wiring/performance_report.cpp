#include "app/wiring/performance_report.h"

#include <QApplication>
#include <QMessageBox>

namespace orvanta::PerformanceReport {

std::string text(const Coordinator& coordinator, const std::vector<std::string>& extra) {
    std::optional<double> cpuPercent;
    std::optional<double> cpuWindow;
    if (auto sample = PerfMeter::currentCPUSample()) {
        if (auto usage = coordinator.perf().cpuUsage(*sample)) {
            cpuPercent = usage->percent;
            cpuWindow = usage->seconds;
        }
    }
    return PerfMeter::report(coordinator.perf().latency(), coordinator.perf().pill(),
                             coordinator.layerTapReport(), cpuPercent, PerfMeter::residentMB().value_or(0),
                             cpuWindow, extra);
}

void show(Coordinator& coordinator, const std::vector<std::string>& extra, QWidget* owner,
          const std::function<void(QMessageBox&)>& shown) {
    const std::string report = text(coordinator, extra);
    coordinator.recordCPUSample();
    QMessageBox alert(owner);
    alert.setWindowTitle(QStringLiteral("Orvanta"));
    alert.setText(QStringLiteral("Performance Report"));
    alert.setInformativeText(QString::fromStdString(report));
    alert.setStandardButtons(QMessageBox::Ok);
    alert.setIcon(QMessageBox::Information);
    if (shown)
        shown(alert);
    alert.activateWindow();
    alert.exec();
}

}  // namespace orvanta::PerformanceReport
