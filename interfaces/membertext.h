#pragma once

#include <QByteArray>

/// The name of the method in a text made by SLOT(), SIGNAL() or METHOD(): "1onOpened(int)" gives "onOpened".
/// Empty for any other text.
inline QByteArray methodName(const char *member)
{
    const QByteArray text(member);
    const int parenthesis = text.indexOf('(');
    if (parenthesis < 1 || text.front() < '0' || text.front() > '3')
        return {};
    return text.mid(1, parenthesis - 1);
}
