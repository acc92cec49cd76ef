#include "RenderWindowKeys.h"

#include <algorithm>
#include <numbers>

#include "DXDisplay.h"
#include "DirectXMod.h"
#include "Errors.h"
#include "KeyStateTracker.h"
#include "MATHSLIB.h"
#include "MainWindowLink.h"
#include "RenderWindowLogic.h"
#include "RtFormat.h"

namespace {

enum Key {
    Escape = 27,
    PageUp = 33,
    PageDown = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Insert = 45,
    Delete = 46,
    A = 65,
    D = 68,
    S = 83,
    W = 87,
};

constexpr double Pi = std::numbers::pi;

bool flyingMode() {
    const InteractionMode m = DirectXMod::CurrentMode;
    return m.kind == 1 && (m.value == 1 || m.value == 2);
}

std::string format3(double v) { return kvr::rt::Format(v, "0.000"); }

}  // namespace

RenderWindowKeys::RenderWindowKeys(RenderWindowLogic& window) : window_(window) {
    // The tracker must see the keys from the start to know which are held.
    kvr::ui::KeyStateTracker::instance();
    heldTimer_.setInterval(HeldPeriodMs);
    QObject::connect(&heldTimer_, &QTimer::timeout, &heldTimer_, [this] { heldPass(); });
    // The fly loop has no pause: a pass whenever the window's events allow.
    flyTimer_.setInterval(0);
    QObject::connect(&flyTimer_, &QTimer::timeout, &flyTimer_, [this] {
        if (!flyPass()) flyTimer_.stop();
    });
}

bool* RenderWindowKeys::flagOf(int key) {
    switch (key) {
    case Up: return &window_.heldUp;
    case Down: return &window_.heldDown;
    case Left: return &window_.heldLeft;
    case Right: return &window_.heldRight;
    case W: return &window_.heldW;
    case S: return &window_.heldS;
    case A: return &window_.heldA;
    case D: return &window_.heldD;
    default: return nullptr;
    }
}

void RenderWindowKeys::keyDown(int keyCode, int shift) {
    (void)shift;
    DXDisplay* own = window_.ownDisplay();
    if (!own) return;
    if (own->view() == 0) {
        bool* flag = flagOf(keyCode);
        // Any other key does nothing; the key repeat of a held key adds nothing.
        if (!flag || *flag) return;
        const MainWindowLink& mw = DirectXMod::mainWindow();
        const HeldKey k{keyCode, mw.moveSpeed(), mw.TurnSpeed(), mw.pitchInverted()};
        *flag = true;
        held_.push_back(k);
        if (!step(k)) {
            dropHeld(keyCode);
            return;
        }
        if (!heldTimer_.isActive()) heldTimer_.start();
        return;
    }
    if (keyCode == Escape) {
        InteractionMode none{0, 0};
        DirectXMod::setInteractionMode(none);
        return;
    }
    if (DXDisplay* current = window_.currentDisplay(); current && current->view() == 1) flyWithKeys();
}

void RenderWindowKeys::keyUp(int keyCode, int shift) {
    (void)shift;
    bool* flag = flagOf(keyCode);
    if (!flag) return;
    *flag = false;
    dropHeld(keyCode);
}

void RenderWindowKeys::dropHeld(int key) {
    held_.erase(std::remove_if(held_.begin(), held_.end(), [key](const HeldKey& k) { return k.key == key; }),
                held_.end());
    if (held_.empty()) heldTimer_.stop();
}

bool RenderWindowKeys::heldPass() {
    if (held_.empty()) {
        heldTimer_.stop();
        return false;
    }
    // The window's display may have gone while the key was held.
    if (!window_.ownDisplay()) {
        held_.clear();
        heldTimer_.stop();
        return false;
    }
    const HeldKey k = held_.back();
    if (!step(k)) dropHeld(k.key);
    return !held_.empty();
}

bool RenderWindowKeys::step(const HeldKey& k) {
    DXDisplay* own = window_.ownDisplay();
    if (!own) return false;
    // An error ends the key's loop, with nothing said.
    try {
        switch (k.key) {
        case Up: own->pitch(k.inverted ? k.turn : -k.turn, true); break;
        case Down: own->pitch(k.inverted ? -k.turn : k.turn, true); break;
        case Left: own->turn(k.turn, true); break;
        case Right: own->turn(-k.turn, true); break;
        case W: own->Zoom(k.move, true); break;
        case S: own->Zoom(-k.move, true); break;
        case A: own->pan(-k.move, 0, true); break;
        case D: own->pan(k.move, 0, true); break;
        default: return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// ---- Flying and walking ----

void RenderWindowKeys::flyWithKeys() {
    if (flyTimer_.isActive()) return;  // one fly loop at a time
    if (flyPass()) flyTimer_.start();
}

bool RenderWindowKeys::flyPass() {
    DXDisplay* d = window_.currentDisplay();
    if (!d || d->view() != 1 || !flyingMode()) return false;

    kvr::ui::KeyStateTracker& keys = kvr::ui::KeyStateTracker::instance();
    bool up = false, down = false, right = false, left = false, pageUp = false, pageDown = false, home = false,
         end = false, insert = false, del = false;
    // Every key is asked each pass, so that each forgets its press.
    const std::pair<int, bool*> polled[] = {{Up, &up},         {Down, &down},         {Right, &right},
                                            {Left, &left},     {PageUp, &pageUp},     {PageDown, &pageDown},
                                            {Home, &home},     {End, &end},           {Insert, &insert},
                                            {Delete, &del}};
    bool any = false;
    for (const auto& [key, state] : polled) {
        *state = keys.query(key);
        any = any || *state;
    }
    if (!any) return false;

    bool ok = true;
    Errors::StepRunner run("Form_KeyDown");
    ok = run.step([&] {
        const bool walking = DirectXMod::CurrentMode.value == 2;
        double& flySpeed = window_.flySpeed;
        SurveyVector c = d->cameraEyeSurvey();
        SurveyVector l = d->cameraTargetSurvey();

        if (insert)
            flySpeed += 0.1;
        else if (del && flySpeed > 0)
            flySpeed -= 0.1;

        if (up || down) {
            const double s = up ? flySpeed : -flySpeed;
            double b = 0, dist = 0;
            MATHSLIB::calcBearingDistance(c.x, c.y, l.x, l.y, b, dist, 1);
            MATHSLIB::calcPolarPoint(c.x, c.y, b, s, c.x, c.y, 1);
            MATHSLIB::calcPolarPoint(l.x, l.y, b, s, l.x, l.y, 1);
            if (walking) c.z = d->GetModelLevel(1, c.x, c.y) + d->ModelHeightAdjustment;
            d->setAbsoluteCameraPosition(c);
            d->setAbsoluteCameraDir(l);
        }
        if (right || left) {
            const double a = flySpeed * Pi / 700;
            double b = 0, dist = 0;
            MATHSLIB::calcBearingDistance(c.x, c.y, l.x, l.y, b, dist, 1);
            MATHSLIB::calcPolarPoint(c.x, c.y, right ? b + a : b - a, dist, l.x, l.y, 1);
            d->setAbsoluteCameraDir(l);
        }
        if (pageUp || pageDown) {
            const double step = pageUp ? 0.5 : -0.5;
            if (walking) {
                d->ModelHeightAdjustment += step;
                c.z = d->GetModelLevel(1, c.x, c.y) + d->ModelHeightAdjustment;
            } else {
                l.z += step * flySpeed;
                c.z += step * flySpeed;
            }
            d->setAbsoluteCameraPosition(c);
            d->setAbsoluteCameraDir(l);
        } else if (home || end) {
            // The tilt turns the looked-at point about the eye in the plane
            // of northing and level.
            double b = 0, dist = 0, y = 0, z = 0;
            MATHSLIB::calcBearingDistance(c.y, c.z, l.y, l.z, b, dist, 1);
            MATHSLIB::calcPolarPoint(c.y, c.z, home ? b + 0.02 : b - 0.02, dist, y, z, 1);
            l.z = z;
            d->setAbsoluteCameraDir(l);
        }

        MainWindowLink& mw = DirectXMod::mainWindow();
        const double cam[3] = {c.x, c.y, c.z}, look[3] = {l.x, l.y, l.z};
        for (int i = 0; i < 3; ++i) {
            mw.setPositionBox(MainWindowLink::Box::CamBox, i, format3(cam[i]));
            mw.setPositionBox(MainWindowLink::Box::ViewBox, i, format3(look[i]));
        }
        d->RenderDisplay();
    });
    return ok;
}
