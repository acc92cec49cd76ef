#pragma once
// The program's file filters ("Description|pattern;pattern|...") as a Qt file
// dialog's name filter, each pattern offered in both letter cases because the
// suite's files are named either way.
#include <QString>
#include <string>

namespace kvr::ui {

QString qtFileFilter(const std::string& filter);

}  // namespace kvr::ui
