#pragma once

#include <QByteArray>
#include <QList>

/// A setting that a device application has registered.
struct ParameterRecord {
    enum Type { Unknown = 0, Integer = 1, Float = 2 };

    /// As the program spelled it, in full: its key in the settings file.
    QByteArray key;
    Type type = Unknown;
    // A double holds every value of either type exactly.
    double value = 0;
    double minimum = 0;
    double maximum = 0;
    double defaultValue = 0;

    /// What the device's table has room for, and the device protocol shows.
    QByteArray name() const;
    /// False for NaN.
    bool accepts(double candidate) const { return minimum <= candidate && candidate <= maximum; }
};

/// The parameters of one run, in the order of their first registration. Names are compared in any letter case, as
/// far as they fit the table.
class ParameterTable
{
public:
    QList<ParameterRecord> records() const { return m_records; }
    /// Null for an unknown name.
    ParameterRecord *find(const QByteArray &name);
    /// Replaces the record of that name. A new name is dropped when the table is full.
    void add(const ParameterRecord &record);

private:
    QList<ParameterRecord> m_records;
};
