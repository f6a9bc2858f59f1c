/*
 * Keeps one process-wide set of hooks, empty until set, for making and stopping the volumes
 * worker.
 */
#include "collection/VolumesWorkerHooks.h"

namespace collection {

namespace {
VolumesWorkerHooks &hooks()
{
    static VolumesWorkerHooks instance;
    return instance;
}
} // namespace

void setVolumesWorkerHooks(VolumesWorkerHooks h)
{
    hooks() = std::move(h);
}

const VolumesWorkerHooks &volumesWorkerHooks()
{
    return hooks();
}

} // namespace collection
