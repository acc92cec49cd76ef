#pragma once
// A bearing entry box: the user types degrees, minutes and seconds
// ("045'30'00.0") or decimal degrees ("45.5"); Value is the bearing in
// radians, clockwise positive. A text that reads as neither is refused and
// the box shows the last bearing again.
#include <QLineEdit>
#include <optional>
#include <string>

class KVR_BearingControl : public QLineEdit {
public:
    explicit KVR_BearingControl(QWidget* parent = nullptr);
    double Value() const { return value_; }
    void setValue(double radians);

    // The bearing a text gives in radians; none for a text that is no bearing.
    static std::optional<double> parse(const std::string& text);
    // "DDD'MM'SS.S" of a bearing in radians.
    static std::string format(double radians);

private:
    void commit();
    double value_ = 0;
};
