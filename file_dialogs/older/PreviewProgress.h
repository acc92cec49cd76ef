#pragma once
// The progress bar the preview readers hand to the field-data reader and the
// design-string reader: the one named "Progometer" on the host window
// (kvr::HostForm), when a host window is set and has one; otherwise none, and
// the readers run without a progress bar.
namespace kvr::ui {
class KVR_Progometer;
}

namespace OlderForms {

kvr::ui::KVR_Progometer* hostProgometer();

}  // namespace OlderForms
