#include "arrayidx.h"

#include "RtError.h"

namespace arrayidx {

void CONVERTLONGARRAYINDEX(int32_t n, int32_t pageSize, int32_t& slot, int32_t& page) {
    if (pageSize == 0) kvr::rt::raise(kvr::rt::DivisionByZero);
    slot = n % pageSize;
    page = n / pageSize;
}

}  // namespace arrayidx
