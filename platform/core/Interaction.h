#pragma once
// What the program asks of the user and shows on screen, as interfaces: the
// message box with the program's style and answer numbers, the input box, the
// beep, the hourglass cursor and the status text. The Qt library installs the
// real implementation at start-up; tests install ScriptedInteraction.
#include <optional>
#include <string>

namespace kvr::ui {

// Message box styles: buttons (low 4 bits), icon, default button.
enum MsgStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// Message box answers.
enum MsgAnswer : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

inline int buttonsOf(int style) { return style & 0x0F; }
inline int iconOf(int style) { return style & 0x70; }

// The program's title, used where a box is titled with it.
inline constexpr const char* ProgramTitle = "KVR 3D Modelling";

class Interaction {
public:
    virtual ~Interaction() = default;
    // Shows a modal message box; returns the answer number of the button pressed.
    virtual int msgBox(const std::string& text, int style, const std::string& title) = 0;
    // Shows a modal input box; empty optional when the user cancelled.
    virtual std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText) = 0;
    // The same box with its top left corner at a screen position in twips;
    // an implementation that cannot place it shows it where inputBox does.
    virtual std::optional<std::string> inputBoxAt(const std::string& prompt, const std::string& title,
                                                  const std::string& defaultText, int leftTwips, int topTwips) {
        return inputBox(prompt, title, defaultText);
    }
    virtual void beep() = 0;
    virtual void setHourglass(bool busy) = 0;
    // The main window's status text.
    virtual void setStatusText(const std::string& text) = 0;
    // Lets pending window events run (repaints of progress windows during long work).
    virtual void processEvents() {}
};

// The installed implementation. Before anything is installed a silent one
// answers every box as a user who leaves would (Cancel, Abort, No, or OK
// alone) and every input box with its default; tests and the program replace it.
Interaction& interaction();
void setInteraction(Interaction* impl);

// Shorthands.
int msgBox(const std::string& text, int style = vbOKOnly, const std::string& title = ProgramTitle);
void beep();

// Sets the hourglass for the lifetime of the object and restores it after.
class HourglassCursor {
public:
    HourglassCursor() { interaction().setHourglass(true); }
    ~HourglassCursor() { interaction().setHourglass(false); }
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};

}  // namespace kvr::ui
