#pragma once

// A wait for a condition that serves events meanwhile. Unlike QTRY_*_WITH_TIMEOUT, which on
// failure waits again for twice the time to say whether a longer time would have done, a failed
// wait here ends at its time: a test function's waits add up to what it says.

#include <QElapsedTimer>
#include <QTest>

namespace testsupport {

// Processes events until the condition holds; false when it still does not after timeoutMs.
template <typename Condition>
bool waitFor(Condition condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace testsupport
