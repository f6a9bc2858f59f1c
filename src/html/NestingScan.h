#pragma once

// A cheap pass over a page's bytes, run before gumbo builds anything: an upper bound on how deep
// gumbo's stack of open elements can grow on these bytes (the built tree is measured afterwards,
// since gumbo can move misnested content deeper), and on how many formatting elements it will
// reconstruct. Internal to the html library; see NestingScan.cpp for
// how the bound holds.

#include <cstddef>
#include <cstdint>

namespace html::detail {

struct NestingScan
{
    // The bound on nesting, in elements from html down (html and body included). When the scan
    // stopped early because it passed depthLimit, a value above depthLimit.
    int maxDepth = 0;
    // An upper bound on the formatting elements gumbo will clone when it reconstructs them (the
    // one part of its work that does not grow with the bytes alone).
    std::int64_t reconstructions = 0;
    // The bytes mix foreign content (svg, math), selects, framesets or templates with broken
    // nesting so that the scan cannot tell how gumbo will tokenize what follows; no bound can be
    // given.
    bool tangled = false;
};

// Scans data[0, size). Stops as soon as the depth passes depthLimit, the reconstructions pass
// reconstructionLimit or the bytes turn out tangled.
NestingScan scanNesting(const char *data, std::size_t size, int depthLimit, std::int64_t reconstructionLimit);

} // namespace html::detail
