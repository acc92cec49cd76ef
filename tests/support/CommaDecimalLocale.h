#pragma once
#include <clocale>
#include <cstdlib>
#include <locale>
#include <string>

#include "TestSupport.h"

namespace kvr::test {

// Switches the C and C++ number formats to a comma decimal separator for its
// lifetime: a minimal locale is compiled into a temporary folder (localedef)
// and put in place through LOCPATH.
class CommaDecimalLocale {
public:
    CommaDecimalLocale() {
        const std::string def = "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\nLC_COLLATE\ncopy \"POSIX\"\nEND LC_COLLATE\n"
                                "LC_MONETARY\ncopy \"POSIX\"\nEND LC_MONETARY\nLC_NUMERIC\ndecimal_point \",\"\n"
                                "thousands_sep \".\"\ngrouping 3\nEND LC_NUMERIC\nLC_TIME\ncopy \"POSIX\"\nEND LC_TIME\n"
                                "LC_MESSAGES\ncopy \"POSIX\"\nEND LC_MESSAGES\n";
        kvr::test::writeBytes(dir_ / "comma.def", def);
        const std::string cmd = "localedef -c -i '" + (dir_ / "comma.def").string() + "' -f ANSI_X3.4-1968 '" +
                                (dir_ / "xx_COMMA").string() + "' >/dev/null 2>&1";
        (void)std::system(cmd.c_str());
        const char* old = std::getenv("LOCPATH");
        if (old) oldLocPath_ = old;
        setenv("LOCPATH", dir_.str().c_str(), 1);
        before_ = std::setlocale(LC_NUMERIC, nullptr);
        active_ = std::setlocale(LC_NUMERIC, "xx_COMMA") != nullptr;
        struct CommaPunct : std::numpunct<char> {
            char do_decimal_point() const override { return ','; }
        };
        cppBefore_ = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    }
    ~CommaDecimalLocale() {
        std::locale::global(cppBefore_);
        std::setlocale(LC_NUMERIC, before_.c_str());
        if (oldLocPath_.empty()) unsetenv("LOCPATH");
        else setenv("LOCPATH", oldLocPath_.c_str(), 1);
    }
    // True when the C library now reads "1.5" as 1.
    bool active() const { return active_ && std::strtod("1.5", nullptr) == 1.0; }

private:
    kvr::test::TempDir dir_;
    std::string before_, oldLocPath_;
    std::locale cppBefore_;
    bool active_ = false;
};

}  // namespace kvr::test
