#pragma once

// The reference parser: gumbo 0.10.1 as released with the stack-safety patch, without the
// bounded-parsing patch, linked beside the patched parser under renamed symbols (target
// gumbo_pristine; see ../CMakeLists.txt). Its types are gumbo.h's: neither patch changes a type.

#include <gumbo.h>

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

extern const GumboOptions gumbo_pristine_kGumboDefaultOptions;
GumboOutput *gumbo_pristine_gumbo_parse_with_options(const GumboOptions *options, const char *buffer,
                                                     size_t length);
void gumbo_pristine_gumbo_destroy_output(const GumboOptions *options, GumboOutput *output);

#ifdef __cplusplus
}
#endif
