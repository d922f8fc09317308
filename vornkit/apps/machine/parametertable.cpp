/*
 * Keeps one run's parameters in a list that is searched from the front.
 */
#include "parametertable.h"

namespace {

constexpr int capacity = 32;
constexpr int nameLength = 32;

} // namespace

QByteArray ParameterRecord::name() const
{
    return key.left(nameLength);
}

ParameterRecord *ParameterTable::find(const QByteArray &name)
{
    for (ParameterRecord &record : m_records) {
        if (qstrnicmp(record.key.constData(), name.constData(), nameLength) == 0)
            return &record;
    }
    return nullptr;
}

void ParameterTable::add(const ParameterRecord &record)
{
    // A known name is replaced in its place, so this works in a full table too.
    if (ParameterRecord *known = find(record.key))
        *known = record;
    else if (m_records.size() < capacity)
        m_records.append(record);
}
