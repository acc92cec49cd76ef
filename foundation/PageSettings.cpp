#include "PageSettings.h"

#include "GlobalState.h"

namespace kvr {

PageMarginSet PageMargins;
int16_t FooterChoice = DefaultFooter;
std::string FooterText;

namespace {
[[maybe_unused]] const bool registered = rt::registerStateReset([] {
    PageMargins = {};
    FooterChoice = DefaultFooter;
    FooterText.clear();
});
}  // namespace

}  // namespace kvr
