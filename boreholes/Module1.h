#pragma once
// The printout of the materials editor's and the categories editor's list:
// the operator, the date and the heading, then per entry its name and what it
// is used for, each on lines indented with a tab.
#include <cstdint>
#include <string>
#include <vector>

namespace Module1 {

enum MatCatListKind : int16_t { MaterialsKind = 1, CategoriesKind = 2 };

// The printed lines ("\r\n" breaks the printed text of one line into several).
// Materials print "Excavation" and "Fill"; categories every type they have
// (Deposition as "Fill"); an entry without any prints "None".
std::vector<std::string> matCatPrintLines(int16_t kind, const std::vector<std::string>& names,
                                          const std::vector<int16_t>& flags, const std::string& operatorName,
                                          const std::string& date);

// Prints the list on the program's printer and ends the print job.
void printMatCatList(int16_t kind, const std::vector<std::string>& names, const std::vector<int16_t>& flags);

}  // namespace Module1
