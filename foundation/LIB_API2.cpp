#include "LIB_API2.h"

#include "PrivateProfile.h"

namespace LIB_API2 {

void insertIniKeysInList(const std::function<void(const std::string& name, int16_t& index)>& addItem,
                         int16_t& index, std::string_view section, std::string_view file) {
    std::string buffer;
    for (uint32_t size = 2048;; size += 2048)
        if (kvr::ini::GetPrivateProfileString(section, std::nullopt, "", buffer, size, file) < size - 2) break;
    std::string_view rest = buffer;
    while (!rest.empty() && rest.front() != '\0') {
        const size_t nul = rest.find('\0');
        if (nul == std::string_view::npos) break;
        addItem(std::string(rest.substr(0, nul)), index);
        rest.remove_prefix(nul + 1);
    }
}

}  // namespace LIB_API2
