#pragma once
// Array utilities: merging runs of values that are already sorted (each in
// its own direction) into one sorted list, optionally without repeats, and
// finding a text in a range of a text array.
#include <cstdint>
#include <string>

#include "BoundedArray.h"

namespace LIB_ARAY {

// Merges the key rows of A (columns aFirst to aLast), B and, unless twoOnly
// is true, C into result (re-dimensioned to 1 to the total length) in
// ascending or descending order; count receives the number of entries
// filled, which is smaller than the length when unique drops repeats (a value
// equal to the last one stored). A range given backwards is turned round; a
// range is cut to the array's columns, and a range wholly outside them is
// empty. A key row outside its array's rows leaves count 0 and the result
// untouched. Each run's own direction is read from its ends (a run of equal
// values counts as descending), and it is read from the end that comes first
// in the requested order.
void MergeSortedArrays(const kvr::BoundedArray2<double>& A, int32_t aFirst, int32_t aLast, int32_t aKeyRow,
                       const kvr::BoundedArray2<double>& B, int32_t bFirst, int32_t bLast, int32_t bKeyRow,
                       int16_t twoOnly, const kvr::BoundedArray2<double>& C, int32_t cFirst, int32_t cLast,
                       int32_t cKeyRow, int16_t ascending, int16_t unique, kvr::BoundedArray<double>& result,
                       int32_t& count);

// The same for two ranges of one-dimensional arrays.
void MergeTwoSortedArrays(const kvr::BoundedArray<double>& A, int32_t aFirst, int32_t aLast,
                          const kvr::BoundedArray<double>& B, int32_t bFirst, int32_t bLast, int16_t ascending,
                          int16_t unique, kvr::BoundedArray<double>& result, int32_t& count);

// The first index from first to last whose entry equals text, letters
// compared without regard to case; -1 when there is none.
int32_t FindString(const std::string& text, const kvr::BoundedArray<std::string>& array, int32_t last, int32_t first);

}  // namespace LIB_ARAY
