#pragma once

#include "html/HtmlDocument.h"

namespace fuzz {

// Runs one reading of a page. A page beyond the HTML layer's bounds is refused with
// html::DocumentRefused, the documented error that every caller reads like an unreadable page.
template <typename Read>
int readPageOrRefusal(Read read)
{
    try {
        return read();
    } catch (const html::DocumentRefused &) {
        return 0;
    }
}

} // namespace fuzz
