#pragma once

#include <QByteArray>
#include <QRandomGenerator>

#include <algorithm>

/// The same bytes for the same seed.
inline QByteArray randomBytes(int size, quint32 seed = 1)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    std::ranges::generate(bytes, [&] { return char(random.generate()); });
    return bytes;
}

/// Changes, inserts or removes a few bytes.
inline QByteArray mutated(QByteArray bytes, QRandomGenerator &random)
{
    for (int edits = 1 + random.bounded(4); edits > 0; --edits) {
        const QByteArray replacement = randomBytes(random.bounded(3), random.generate());
        bytes.replace(random.bounded(bytes.size() + 1), random.bounded(3), replacement);
    }
    return bytes;
}
