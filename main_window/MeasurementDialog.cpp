#include "MeasurementDialog.h"

#include <QLabel>
#include <QPointer>
#include <memory>

#include "InfoDlg.h"
#include "MeasurementReport.h"

void installMeasurementWindow(QWidget* owner) {
    const QPointer<QWidget> parent(owner);
    const auto window = std::make_shared<QPointer<InfoDlg>>();
    MeasurementWindow::setShower([parent, window](const MeasurementReport& r) {
        if (!parent) return;
        if (!*window) *window = new InfoDlg(parent);
        InfoDlg& w = **window;
        auto text = [](const std::string& s) { return QString::fromStdString(s); };
        for (size_t i = 0; i < 2; ++i) {
            w.Label2[i]->setText(text(r.labels[i]));
            w.East[i]->setText(text(r.east[i]));
            w.North[i]->setText(text(r.north[i]));
            w.Level[i]->setText(text(r.level[i]));
        }
        w.Bearing->setText(text(r.bearing));
        w.HzDist->setText(text(r.hzDist));
        w.SlopeDist->setText(text(r.slopeDist));
        w.exec();
    });
}
