#pragma once

#include "interfaces/itrafficcountadaptor.h"

class LogImport;

/// What the readers of the three log formats share: the file names and the course of an import. A reader keeps nothing
/// between calls, so it serves any thread.
class TrafficCountAdaptor : public QObject, public ITrafficCountAdaptor
{
    Q_OBJECT
    Q_INTERFACES(ITrafficCountAdaptor)

public:
    using QObject::QObject;

    QObject *object() override { return this; }
    bool import(const QString &fileName, int units, QObject *receiver, const char *member) override;
    bool dateRange(const QString &fileName, QDate *from, QDate *to) const override;

signals:
    void record(QVariantMap record) override;

private:
    /// What the names of this format's files begin with, as in "Log-2020-05-13.txt".
    virtual QString namePrefix() const { return "Log"; }
    virtual void readLog(LogImport &log) const = 0;
};
