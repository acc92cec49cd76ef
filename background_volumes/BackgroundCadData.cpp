#include "BackgroundCadData.h"

#include <utility>

namespace kvr::background::BackgroundCad {

namespace {
Factory& factory() {
    static Factory f;
    return f;
}
}  // namespace

void setFactory(Factory f) { factory() = std::move(f); }

std::unique_ptr<BackgroundCadData> make() { return factory() ? factory()() : nullptr; }

}  // namespace kvr::background::BackgroundCad
