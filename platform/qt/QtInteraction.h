#pragma once
// The interaction services over Qt: message boxes with the program's style numbers
// and answers, the input box, the beep, the hourglass and the status text.
#include <functional>

#include "Interaction.h"

namespace kvr::ui {

class QtInteraction final : public Interaction {
public:
    int msgBox(const std::string& text, int style, const std::string& title) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;
    std::optional<std::string> inputBoxAt(const std::string& prompt, const std::string& title,
                                          const std::string& defaultText, int leftTwips, int topTwips) override;
    void beep() override;
    void setHourglass(bool busy) override;
    void setStatusText(const std::string& text) override;
    void processEvents() override;

    // Where status texts go (the main window sets this to its status line).
    std::function<void(const std::string&)> statusSink;

private:
    int hourglassDepth_ = 0;
};

}  // namespace kvr::ui
