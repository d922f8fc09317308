/*
 * Keeps the two folder paths given at construction, which are const and so stay the same for the
 * object's lifetime.
 */
#include "core.h"

struct Core::Private {
    const QString dataPath;
    const QString resourcePath;
};

Core::Core(const QString &dataPath, const QString &resourcePath, QObject *parent)
    : QObject(parent)
    , d(new Private{dataPath, resourcePath})
{}

Core::~Core() = default;

QString Core::dataPath() const
{
    return d->dataPath;
}

QString Core::resourcePath() const
{
    return d->resourcePath;
}
