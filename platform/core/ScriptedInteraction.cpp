#include "ScriptedInteraction.h"

namespace kvr::ui {

void ScriptedInteraction::reset() {
    answers_.clear();
    inputs_.clear();
    shown_.clear();
    statusTexts_.clear();
    beeps_ = 0;
    hourglassDepth_ = 0;
    hourglassShows_ = 0;
}

int ScriptedInteraction::msgBox(const std::string& text, int style, const std::string& title) {
    int answer;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    } else if (buttonsOf(style) == vbOKOnly) {
        answer = vbOK;  // nothing to choose: acknowledged
    } else {
        if (onUnexpected) onUnexpected("unexpected question \"" + title + "\": " + text);
        switch (buttonsOf(style)) {
        case vbAbortRetryIgnore: answer = vbAbort; break;
        case vbYesNo: answer = vbNo; break;
        default: answer = vbCancel; break;
        }
    }
    shown_.push_back({title, text, style, answer});
    shown_.back().underHourglass = hourglass();
    return answer;
}

std::optional<std::string> ScriptedInteraction::inputBox(const std::string& prompt, const std::string& title,
                                                         const std::string& defaultText) {
    std::optional<std::string> answer;
    if (!inputs_.empty()) {
        answer = inputs_.front();
        inputs_.pop_front();
    } else if (onUnexpected) {
        onUnexpected("unexpected input box \"" + title + "\": " + prompt);
    }
    shown_.push_back({title, prompt, -1, answer ? 1 : 0, defaultText});
    shown_.back().underHourglass = hourglass();
    return answer;
}

std::optional<std::string> ScriptedInteraction::inputBoxAt(const std::string& prompt, const std::string& title,
                                                           const std::string& defaultText, int leftTwips,
                                                           int topTwips) {
    auto answer = inputBox(prompt, title, defaultText);
    shown_.back().left = leftTwips;
    shown_.back().top = topTwips;
    return answer;
}

}  // namespace kvr::ui
