// The Settings menu's windows and Tools > Shading: each settings window is one
// instance, built when first asked for and again after it was closed; the
// shading window is built once and then only shown again.
#include "DXDisplay.h"
#include "DirectXMod.h"
#include "EnvironmentSettings.h"
#include "ModelSettings.h"
#include "RenderEngineMain.h"
#include "ShaderSettings.h"
#include "VolLayers.h"

EnvironmentSettings* RenderEngineMain::environmentSettings() const { return environment_; }

ModelSettings* RenderEngineMain::modelSettings() const { return modelSettings_; }

void RenderEngineMain::MNU_SETTINGS_Click(int index) {
    if (DirectXMod::DisplayCount <= 0 || !DirectXMod::currentDisplay()) return;
    QWidget* shown = nullptr;
    if (index == 0) {
        if (!environment_) {
            environment_ = new EnvironmentSettings(this);
            environment_->setAttribute(Qt::WA_DeleteOnClose);
        }
        environment_->setDisplayNumber(DirectXMod::CurrentDisplay);
        shown = environment_;
    } else if (index == 1) {
        if (!modelSettings_) {
            modelSettings_ = new ModelSettings(this);
            modelSettings_->setAttribute(Qt::WA_DeleteOnClose);
        }
        modelSettings_->setSelectedModel(DirectXMod::CurrentModel);
        shown = modelSettings_;
    } else if (index == 2) {
        VolLayers::GetModelLayerSettings(*DirectXMod::currentDisplay(), DirectXMod::CurrentModel, this);
        return;
    }
    if (!shown) return;
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void RenderEngineMain::MNU_Tools_Shading_Click() {
    if (!shader_) shader_ = new ShaderSettings(this);
    shader_->show();
    shader_->raise();
}
