/*
 * Delivers a count record for each line of exactly five space-separated fields and skips the
 * others; the minute is decimal here, and a number that does not parse becomes zero.
 */
#include "vornxtrafficcountadaptor.h"

#include "logimport.h"

void VornXTrafficCountAdaptor::readLog(LogImport &log) const
{
    enum Field { Minute, Count, Min, Max, Average, FieldCount };

    while (log.nextLine()) {
        const QVector<QStringRef> fields = log.line().splitRef(' ');
        if (fields.size() != FieldCount)
            continue;
        log.deliver(log.countRecord(log.timeOfMinute(fields[Minute].toInt()), fields[Count].toInt(),
                                    fields[Min].toDouble(), fields[Max].toDouble(), fields[Average].toDouble()));
    }
}
