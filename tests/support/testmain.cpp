#include "testmain.h"

Sandbox::Sandbox()
{
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        qputenv(variable, QFile::encodeName(m_home.path()));
    // TEST_PLATFORM=xcb lets a developer watch a test.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("TEST_PLATFORM", "offscreen").toLatin1());
    // Radars that are paired with the developer's machine must not turn up in a test.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + QFile::encodeName(m_home.filePath("no-bus")));
    // Nor may a test reach the developer's keyring.
    qputenv("DBUS_SESSION_BUS_ADDRESS", qgetenv("DBUS_SYSTEM_BUS_ADDRESS"));
    qputenv("LC_ALL", "C.UTF-8");
    QCoreApplication::setOrganizationName("Morvane");
    QCoreApplication::setApplicationName("Atelion");
}

QString sourcePath(const QString &relative)
{
    return QString(SOURCE_DIR "/") + relative;
}

QString buildPath(const QString &relative)
{
    return QString(BUILD_DIR "/") + relative;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly)
           && file.write(bytes) == bytes.size();
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
