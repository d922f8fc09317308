#pragma once

#include "benchradar.h"

/// The bench radar's SETTINGS and SET. It starts with the settings of a speed sign, which show every display form.
class BenchSettings
{
public:
    enum class Type { Int, Float };

    struct Setting {
        Type type;
        QString name;
        double value;
        double minimum;
        double maximum;
        double defaultValue = value;
    };

    explicit BenchSettings(BenchRadar &radar);

    /// NaN for a name that the radar does not know.
    double value(const QString &name) const;

    /// In the order of the reply.
    QList<Setting> settings;
    /// The XML text. When it is empty, the reply has no SETTINGSMAP line.
    QByteArray map;

private:
    QStringList lines() const;
    bool set(const QStringList &arguments);
};
