#pragma once

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>

/// A server program that outlives neither this object nor a test that crashes.
class ServiceProcess : public QProcess
{
public:
    ServiceProcess() { setProcessChannelMode(MergedChannels); }
    ~ServiceProcess() override { stop(); }

    void stop()
    {
        kill();
        waitForFinished();
    }

protected:
    void setupChildProcess() override { prctl(PR_SET_PDEATHSIG, SIGKILL); }
};
