#pragma once
// The interaction services for tests: a test queues the answers it expects to
// give and reads back what was shown. A box with a choice that nobody queued an
// answer for is reported through the failure callback at once (the test main
// turns it into a test failure) and answered with Cancel, No or Abort.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Interaction.h"

namespace kvr::ui {

class ScriptedInteraction final : public Interaction {
public:
    struct Shown {
        std::string title;
        std::string text;
        int style = 0;
        int answer = 0;
        // Input boxes: the text proposed, and where the box was asked to
        // open (twips; -1 when no place was asked for).
        std::string defaultText;
        int left = -1;
        int top = -1;
        // Whether the hourglass was on while the box showed.
        bool underHourglass = false;
    };

    // Called with a description of an unexpected question.
    std::function<void(const std::string&)> onUnexpected;

    void queueAnswer(int answer) { answers_.push_back(answer); }
    void queueInput(std::optional<std::string> text) { inputs_.push_back(std::move(text)); }

    const std::vector<Shown>& shown() const { return shown_; }
    const std::vector<std::string>& statusTexts() const { return statusTexts_; }
    int beeps() const { return beeps_; }
    bool hourglass() const { return hourglassDepth_ > 0; }
    // How many times the hourglass was turned on from off.
    int hourglassShows() const { return hourglassShows_; }
    size_t pendingAnswers() const { return answers_.size() + inputs_.size(); }
    // Forgets everything shown and queued.
    void reset();

    int msgBox(const std::string& text, int style, const std::string& title) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;
    std::optional<std::string> inputBoxAt(const std::string& prompt, const std::string& title,
                                          const std::string& defaultText, int leftTwips, int topTwips) override;
    void beep() override { ++beeps_; }
    void setHourglass(bool busy) override {
        if (busy && hourglassDepth_ == 0) ++hourglassShows_;
        hourglassDepth_ += busy ? 1 : -1;
    }
    void setStatusText(const std::string& text) override { statusTexts_.push_back(text); }

private:
    std::deque<int> answers_;
    std::deque<std::optional<std::string>> inputs_;
    std::vector<Shown> shown_;
    std::vector<std::string> statusTexts_;
    int beeps_ = 0;
    int hourglassDepth_ = 0;
    int hourglassShows_ = 0;
};

}  // namespace kvr::ui
