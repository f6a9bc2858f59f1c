// The version service's reply: whatever the body, start-up decides between update and no update.

#include "FuzzSupport.h"

#include "shell/Startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int update = shell::haveToUpdate(fuzz::bytesOf(data, size));
    fuzz::check(update == 0 || update == 1, "haveToUpdate gave neither 0 nor 1");
    return 0;
}
