/*
 * Reads one log line by line and passes its records to a member of the receiver, called by name. A
 * reader calls nextLine() until it returns false and hands each record to deliver(); hasFailed()
 * then tells a read error or an unusable member from the plain end of the file. Since nextLine()
 * runs events, the receiver may be destroyed between two lines; the guarded pointer then turns
 * null and later records are dropped.
 */
#include "logimport.h"

#include "interfaces/membertext.h"

#include <QCoreApplication>

#include <map>

namespace {

struct SpeedUnit {
    QString label;
    /// Of one mile per hour.
    double factor;
};

// A code that is not in the map gets miles per hour instead of an error.
const SpeedUnit &speedUnit(int code)
{
    static const SpeedUnit milesPerHour = {"MPH", 1};
    // The kilometre factor is slightly off the exact one, and stays so: records imported earlier were made with it.
    static const std::map<int, SpeedUnit> others = {
        {ITrafficCountAdaptor::KilometresPerHour, {"KPH", 1.60934400061}},
        {ITrafficCountAdaptor::MetresPerSecond, {"M/S", 0.44704}},
        {ITrafficCountAdaptor::Knots, {"KNOTS", 0.868976}},
    };
    const auto found = others.find(code);
    return found == others.end() ? milesPerHour : found->second;
}

} // namespace

// Without a member the receiver stays null, so deliver() drops the records and the import can
// still succeed. A malformed member keeps the receiver, and the first record makes the import
// fail.
LogImport::LogImport(const QString &fileName, QDate day, int units, QObject *receiver, const char *member)
    : m_file(fileName)
    , m_day(day)
    , m_units(units)
    , m_receiver(member ? receiver : nullptr)
    , m_method(methodName(member))
{}

bool LogImport::open()
{
    return m_file.open(QIODevice::ReadOnly);
}

bool LogImport::nextLine()
{
    if (m_undeliverable)
        return false;
    // Nothing has been read at position 0, so events run between lines but not ahead of the first.
    if (m_file.pos() > 0)
        QCoreApplication::processEvents();
    const QByteArray bytes = m_file.readLine();
    m_line = QString::fromLatin1(bytes.constData(), bytes.size() - (bytes.endsWith('\n') ? 1 : 0));
    m_line.remove('\r');
    // The raw bytes decide, not the stripped line: a blank line still has its line feed here and
    // must not end the import.
    return !bytes.isEmpty();
}

bool LogImport::hasFailed() const
{
    return m_undeliverable || m_file.error() != QFile::NoError;
}

QDateTime LogImport::timeOfMinute(int minute) const
{
    constexpr int minutesPerHour = 60;
    // Minute 1439 gives 23:59; 1440 gives hour 24 and -1 gives minute -1, both invalid.
    const QTime time(minute / minutesPerHour, minute % minutesPerHour);
    // Given an invalid time, QDateTime would make up midnight.
    return time.isValid() ? QDateTime(m_day, time) : QDateTime();
}

double LogImport::convertSpeed(double speed) const
{
    return speed * speedUnit(m_units).factor;
}

TrafficCountRecord LogImport::countRecord(const QDateTime &time, const QVariant &count, double min, double max,
                                          double average) const
{
    return {{QStringLiteral("type"), QStringLiteral("countMinMaxAverage")},
            {QStringLiteral("datetime"), time},
            {QStringLiteral("units"), speedUnit(m_units).label},
            {QStringLiteral("count"), count},
            {QStringLiteral("min"), convertSpeed(min)},
            {QStringLiteral("max"), convertSpeed(max)},
            {QStringLiteral("average"), convertSpeed(average)}};
}

TrafficCountRecord LogImport::voltageRecord(const QDateTime &time, double voltage)
{
    return {{"type", "voltage"}, {"datetime", time}, {"voltage", voltage}};
}

void LogImport::deliver(const TrafficCountRecord &record)
{
    if (!m_receiver)
        return;
    // Only sets the flag: the reader's loop ends at its next nextLine(), and hasFailed() reports
    // it.
    if (m_method.isEmpty())
        m_undeliverable = true;
    else
        QMetaObject::invokeMethod(m_receiver, m_method, Q_ARG(QVariantMap, record));
}
