// A target for checking the replay itself: an input reading "abort" ends the process, an input
// reading "size N" must arrive with exactly N bytes, anything else passes.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    if (input == "abort")
        std::abort();
    if (input.rfind("size ", 0) == 0 && std::stoul(input.substr(5)) != size)
        std::abort();
    return 0;
}
