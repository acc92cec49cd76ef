#pragma once
// A step of a file reader whose run-time errors name the file in their text
// (`Overflow in "/job/kvrline.dat"`), as the other readers' messages do: the
// user sees which file holds the value that did not fit. Used as
// run.step(namingFile(fileName, [&] { ... })).
#include <string>
#include <utility>

#include "RtError.h"

namespace Lib_Autocad {

template <class F>
auto namingFile(const std::string& fileName, F step) {
    return [&fileName, step = std::move(step)]() mutable {
        try {
            step();
        } catch (const kvr::rt::Error& e) {
            throw kvr::rt::Error(e.number(), e.description() + " in \"" + fileName + "\"", e.line());
        }
    };
}

}  // namespace Lib_Autocad
