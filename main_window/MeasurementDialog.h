#pragma once
// Shows the figures of each point-to-point measurement in the "Information"
// window (InfoDlg), modally, over `owner`. The window is made at the first
// measurement and kept for the next.
class QWidget;

void installMeasurementWindow(QWidget* owner);
