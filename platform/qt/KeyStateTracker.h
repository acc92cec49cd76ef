#pragma once
// Which keys are held, for the loops that run while a key is down. Qt tells
// of presses and releases as events, not as a state to poll, so the tracker
// watches the application's key events and keeps each key's state. A query
// answers as the platform's asynchronous key state does: the key is down now,
// or it was pressed since the previous query of that key (so a tap shorter
// than the gap between two queries still counts, once).
//
// Keys are the program's virtual key codes (0 to 255): 37 to 40 the arrows,
// 33 Page Up, 34 Page Down, 35 End, 36 Home, 45 Insert, 46 Delete, 65 to 90
// the letters. Keys go up when the application loses the keyboard, whose
// releases it would not see. Program state resets release every key.
#include <QObject>
#include <array>

namespace kvr::ui {

class KeyStateTracker : public QObject {
public:
    // The one tracker, watching the application's events from its first use
    // (when an application object exists).
    static KeyStateTracker& instance();

    bool isDown(int virtualKey) const;
    // Down now, or pressed since the previous query of this key; the query
    // forgets the press.
    bool query(int virtualKey);

    // What the watched events do; tests call them directly.
    void press(int virtualKey);
    void release(int virtualKey);
    void releaseAll();

    // The virtual key code of a Qt key (0 for keys without one).
    static int virtualKeyOf(int qtKey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyStateTracker();
    void watchApplication();

    std::array<bool, 256> down_{};
    std::array<bool, 256> pressedSinceQuery_{};
    bool watching_ = false;
};

}  // namespace kvr::ui
