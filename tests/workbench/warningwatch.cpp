/*
 * Collects the Qt warnings and critical messages that match a pattern, by putting a handler in
 * front of the previous one and passing on all but one kind of message.
 */
#include "warningwatch.h"

#include <QMutex>
#include <QRegularExpression>

#include <utility>

namespace {

QMutex mutex;
QStringList warnings;
QtMessageHandler nextHandler = nullptr;

void watch(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    static const QRegularExpression telltale("QObject::|QMeta|thread", QRegularExpression::CaseInsensitiveOption);
    if ((type == QtWarningMsg || type == QtCriticalMsg) && text.contains(telltale)) {
        const QMutexLocker lock(&mutex);
        warnings.append(text);
    }
    // The offscreen platform says this of every dialog.
    if (!text.startsWith("This plugin does not support"))
        nextHandler(type, context, text);
}

} // namespace

WarningWatch::WarningWatch()
{
    // A second watch would get watch() itself as its next handler, and the handler would then call
    // itself without end.
    nextHandler = qInstallMessageHandler(watch);
}

WarningWatch::~WarningWatch()
{
    qInstallMessageHandler(nextHandler);
}

QStringList WarningWatch::take()
{
    const QMutexLocker lock(&mutex);
    return std::exchange(warnings, {});
}
