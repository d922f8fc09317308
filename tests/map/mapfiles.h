#pragma once

#include "interfaces/componentid.h"
#include "tests/support/testmain.h"

#include <QProcess>

/// A file of the offline map's resource folder in the build tree.
inline QString mapResource(const QString &name)
{
    return buildPath(QString("share/atelion/%1/%2").arg(ComponentId::geoshelf, name));
}

inline QString sampleTown()
{
    return mapResource("sampletown.ctm1");
}

/// Where the host with that data folder looks for a map of that name.
inline QString installedMap(const QString &dataPath, const QString &name)
{
    return QString("%1/%2/%3").arg(dataPath, ComponentId::geoshelf, name);
}

struct MakemapRun {
    /// -1 for a crash.
    int exitCode = -1;
    QString output;
    QString errors;
};

inline MakemapRun makemap(const QString &extract, const QString &map)
{
    QProcess process;
    process.start(buildPath("bin/makemap"), {extract, map});
    const bool ended = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit;
    return {ended ? process.exitCode() : -1, process.readAllStandardOutput(), process.readAllStandardError()};
}
