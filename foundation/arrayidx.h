#pragma once
// Subscripts of the paged arrays (the former arrayidx library).
#include <cstdint>

namespace arrayidx {

// slot = n mod pageSize and page = n div pageSize, for n from 0 up. Every
// model array uses page size 100 (element 100 is slot 0 of page 1); the
// road-design importer uses 1000. The page is held in 32 bits so that models
// of more than 3,276,799 elements can be addressed. A page size of 0 raises
// error 11.
void CONVERTLONGARRAYINDEX(int32_t n, int32_t pageSize, int32_t& slot, int32_t& page);

}  // namespace arrayidx
