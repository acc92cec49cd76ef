/*
 * Builds the list printout as text lines and draws them on the program printer page by page.
 * matCatPrintLines does the wording: a heading line, then one line per entry in which bit k of its
 * flags names categoryWords[k]. printMatCatList measures each line's wrapped height with the
 * painter's font and starts a new page when the line would pass the bottom.
 */
#include "Module1.h"

#include <QDate>
#include <QLocale>
#include <QPainter>

#include "Interaction.h"
#include "LIB_API_Printer.h"
#include "PrinterObject.h"
#include "ProgramSettings.h"

namespace Module1 {

std::vector<std::string> matCatPrintLines(int16_t kind, const std::vector<std::string>& names,
                                          const std::vector<int16_t>& flags, const std::string& operatorName,
                                          const std::string& date) {
    const std::string br = "\r\n", tab = "\t";
    std::vector<std::string> lines;
    lines.push_back("Operator: " + operatorName + br + "Date: " + date + br + br +
                    (kind == MaterialsKind ? "Materials" : "Categories") + br);
    const char* categoryWords[5] = {"Excavation", "Fill", "Compaction", "Disposal", "Imported fill"};
    for (size_t i = 0; i < names.size(); ++i) {
        // A missing flags entry counts as 0, so that entry prints "None".
        const int16_t f = i < flags.size() ? flags[i] : 0;
        std::string uses;
        // Materials read only bits 0 and 1: flags 3 give "\tUsed For\tExcavation\tFill".
        const int words = kind == MaterialsKind ? 2 : 5;
        for (int k = 0; k < words; ++k)
            if (f & (1 << k)) uses += tab + categoryWords[k];
        if (uses.empty()) uses = tab + "None";
        lines.push_back(tab + names[i] + br + tab + "Used For" + uses + br);
    }
    return lines;
}

void printMatCatList(int16_t kind, const std::vector<std::string>& names, const std::vector<int16_t>& flags) {
    kvr::ui::HourglassCursor busy;
    const auto lines = matCatPrintLines(kind, names, flags, kvr::OperatorName,
                                        QLocale().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString());
    auto& printer = kvr::ui::Printer();
    QPainter& p = printer.painter();
    const QFontMetrics metrics(p.font());
    const int width = p.viewport().width();
    int y = metrics.height();
    for (const auto& line : lines) {
        QString text = QString::fromStdString(line);
        text.replace("\r\n", "\n");
        // The tall box only bounds the measurement; the result is the height of the text wrapped
        // at the page width.
        const QRect box = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextExpandTabs | Qt::TextWordWrap, text);
        // A line's block is never split; it moves whole to a new page when it would pass the
        // bottom.
        if (y + box.height() > p.viewport().height()) {
            printer.NewPage();
            y = metrics.height();
        }
        p.drawText(QRect(metrics.height(), y, width, box.height()), Qt::TextExpandTabs | Qt::TextWordWrap, text);
        y += box.height();
    }
    LIB_API::endPrinterDoc();
}

}  // namespace Module1
