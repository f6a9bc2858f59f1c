// The bounded gumbo against the reference parser, on inputs built by byte mutations and the HTML
// dictionary (BoundedParse.h says what is checked).

#include "BoundedParse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::checkBoundedParse(reinterpret_cast<const char *>(data), size);
    return 0;
}
