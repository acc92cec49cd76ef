#include "Direct3DIndexBuffer8.h"

#include "Direct3DDevice8.h"

uint32_t Direct3DIndexBuffer8::indexSize() const { return Format() == D3DFMT_INDEX32 ? 4 : 2; }
