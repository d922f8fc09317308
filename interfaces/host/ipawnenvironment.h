#pragma once

#include "interfaces/iinterface.h"

#include <QStringList>

/// The Pawn compiler.
class IPawnEnvironment : public IInterface
{
public:
    /// Makes one program of the sources; 0 means success. Events are processed while the compiler runs.
    virtual int compile(const QString &outputFile, const QStringList &sources) = 0;
};

Q_DECLARE_INTERFACE(IPawnEnvironment, "com.revuvedavazudivavod.IPawnEnvironment/1.0.0")
