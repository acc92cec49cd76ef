/*
 * Finds the first child of the host window named "Progometer" that is a KVR_Progometer; otherwise
 * returns null.
 */
#include "PreviewProgress.h"

#include <QWidget>

#include "DialogState.h"
#include "Progometer.h"

namespace OlderForms {

kvr::ui::KVR_Progometer* hostProgometer() {
    if (!kvr::HostForm) return nullptr;
    for (QObject* child : kvr::HostForm->findChildren<QObject*>(QStringLiteral("Progometer")))
        if (auto* meter = dynamic_cast<kvr::ui::KVR_Progometer*>(child)) return meter;
    return nullptr;
}

}  // namespace OlderForms
