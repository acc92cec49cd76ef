#pragma once
// The text boxes of the feature dialogs that select their whole text when
// they get the focus and check it when they lose it: a refused text shows its
// message and takes the focus back. Leaving for the dialog's Cancel button
// checks nothing.
#include <QObject>
#include <functional>
#include <map>

#include "ModifyFeatureValues.h"

class QAbstractButton;
class QLineEdit;

namespace features_editor {

class BoxLeaveCheck : public QObject {
    Q_OBJECT
public:
    using Check = std::function<std::optional<BoxRefusal>(const std::string&)>;
    BoxLeaveCheck(QAbstractButton* cancel, QObject* parent);
    void watch(QLineEdit* box, Check check);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractButton* cancel_;
    std::map<QObject*, Check> checks_;
    bool checking_ = false;
};

}  // namespace features_editor
