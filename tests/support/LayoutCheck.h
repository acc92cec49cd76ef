#pragma once
// Checks a window's layout in the fonts it is shown in: every label is big
// enough for its text, every button (push, tool, check and option buttons)
// for its caption and every grid header section for its title, no two texts
// (labels and frame captions) overlap, no text lies under a button, and no
// control runs out of the widget it sits in.
#include <string>
#include <vector>

class QWidget;

namespace kvr::test {

// One line per fault found, naming the widgets; empty when the layout is
// sound. Widgets hidden within `root` are passed over.
std::vector<std::string> layoutFaults(const QWidget* root);

}  // namespace kvr::test
