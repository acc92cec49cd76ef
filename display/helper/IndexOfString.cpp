#include "IndexOfString.h"

#include <QString>

namespace DirectXMod {

int IndexOfString(std::vector<std::string>& list, const std::string& text) {
    if (list.empty()) {
        list.emplace_back();
        return -1;
    }
    const QString wanted = QString::fromStdString(text).toLower();
    for (size_t i = 0; i < list.size(); ++i)
        if (QString::fromStdString(list[i]).toLower() == wanted) return static_cast<int>(i);
    return -1;
}

}  // namespace DirectXMod
