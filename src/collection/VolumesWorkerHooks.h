#pragma once

#include <QString>
#include <QThread>

#include <functional>

namespace collection {

// How the hand-over makes the volumes worker and how the stop slot asks it to stop. The worker
// is a QThread subclass with the signals nowWorking(QString,bool), buttonDisable(),
// buttonAable(), startMessage(QString) and appendText(QString); create returns it not started
// and without a parent; requestStop sets its stop flag. Until hooks are set, the hand-over ends
// after its checks without a volumes run.
struct VolumesWorkerHooks
{
    std::function<QThread *(const QString &filename, const QString &keyFile)> create;
    std::function<void(QThread *worker)> requestStop;
};

// Replaces the hooks (GUI thread, before the window is used).
void setVolumesWorkerHooks(VolumesWorkerHooks hooks);
const VolumesWorkerHooks &volumesWorkerHooks();

} // namespace collection
