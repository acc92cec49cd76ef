#pragma once
// The progress indicator that long file work drives: start, a whole
// percentage 0 to 100, a cancel flag the user sets, finish, the completion flag
// that writers clear and set, and the flag its container provides. The Qt
// progress window derives from it and repaints on each change; tests use it
// as it is and may cancel from onPercent.
#include <functional>
#include <string>

namespace kvr::ui {

class KVR_Progometer {
public:
    virtual ~KVR_Progometer() = default;

    virtual void start() { started_ = true; finished_ = false; cancel_ = false; percent_ = 0; }
    virtual void finish() { finished_ = true; }

    int PercentDone() const { return percent_; }
    virtual void setPercentDone(int percent) {
        percent_ = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
        ++updates_;
        if (onPercent) onPercent(percent_);
    }

    bool Cancel() const { return cancel_; }
    void setCancel(bool cancel) { cancel_ = cancel; }

    bool Completed() const { return completed_; }
    void setCompleted(bool done) { completed_ = done; }

    bool ContainerFlag() const { return containerFlag_; }
    void setContainerFlag(bool on) { containerFlag_ = on; }

    // The members long string conversions use: begin before the work, end
    // after it (cancels included), the percentage done (0 to 100) and the
    // user's request to cancel, read between steps.
    void BeginProgress() { start(); }
    void EndProgress() { finish(); }
    int Value() const { return PercentDone(); }
    void setValue(int percent) { setPercentDone(percent); }
    bool Cancelled() const { return Cancel(); }

    bool started() const { return started_; }
    bool finished() const { return finished_; }
    int updates() const { return updates_; }

    // Called after each change of the percentage (tests cancel from here).
    std::function<void(int)> onPercent;

private:
    int percent_ = 0;
    int updates_ = 0;
    bool cancel_ = false;
    bool completed_ = false;
    bool containerFlag_ = false;
    bool started_ = false;
    bool finished_ = false;
};

// A status line that long work writes its step texts to: a style (1 single
// text, 0 normal panels), a simple text and a refresh.
class StatusLine {
public:
    virtual ~StatusLine() = default;
    int Style() const { return style_; }
    virtual void setStyle(int style) { style_ = style; }
    const std::string& SimpleText() const { return text_; }
    virtual void setSimpleText(const std::string& text) { text_ = text; }
    virtual void Refresh() {}

private:
    int style_ = 0;
    std::string text_;
};

}  // namespace kvr::ui
