/*
 * Splits update information into keys and values at the first "=" of each line, so "a=b=c" gives
 * "a" the value "b=c"; lines with nothing before the "=" are skipped, and a repeated key keeps its
 * last value.
 */
#include "updateinfomanager.h"

QMap<QString, QString> UpdateInfoManager::parseInfo(const QByteArray &info) const
{
    QMap<QString, QString> values;
    for (const QString &line : QString::fromUtf8(info).split('\n')) {
        if (const int equals = line.indexOf('='); equals > 0)
            values.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return values;
}
