#pragma once

#include <QStringList>

/// While this object lives, keeps Qt's warnings about connections, slots, methods and threads, from whichever thread
/// they come. One at a time, made after the test has started.
class WarningWatch
{
public:
    WarningWatch();
    ~WarningWatch();

    /// Those since the last call.
    QStringList take();
};
