#include "PointCodes.h"

#include <algorithm>
#include <unordered_map>

namespace kvr {

PointCodes::PointCodes(const PagedArray<std::string>& texts, int64_t minimumCount) {
    const int64_t count = std::max(texts.capacity(), minimumCount);
    index_.assign(static_cast<size_t>(std::max<int64_t>(count, 0)), 0);
    texts_.emplace_back();
    std::unordered_map<std::string, uint32_t> shared{{std::string(), 0}};
    // Neighbouring points mostly share their code: the element before is
    // compared first, the lookup only where the text changes.
    uint32_t previous = 0;
    const int64_t given = texts.capacity();
    for (int64_t n = 0; n < given; ++n) {
        const std::string& text = texts[n];
        if (text != texts_[previous]) {
            if (const auto found = shared.find(text); found != shared.end()) {
                previous = found->second;
            } else {
                previous = static_cast<uint32_t>(texts_.size());
                texts_.push_back(text);
                if (shared.size() < SharedLimit) shared.emplace(text, previous);
            }
        }
        index_[static_cast<size_t>(n)] = previous;
    }
    texts_.shrink_to_fit();
}

}  // namespace kvr
