#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

/// Keeps a test or benchmark away from the user's display, settings and data. Made before the application object.
class Sandbox
{
public:
    Sandbox();

private:
    QTemporaryDir m_home;
};

/// A path below the top of the source tree.
QString sourcePath(const QString &relative);
/// A path below the top of the build tree.
QString buildPath(const QString &relative);

/// Empty when the file cannot be read.
QByteArray readFile(const QString &path);
/// Makes the file's folder too.
bool writeFile(const QString &path, const QByteArray &bytes);

/// Carries out the pending deleteLater() calls, which wait for an event loop that a test does not run.
void flushDeletes();

#define WORKBENCH_TEST_MAIN(Test)                                                                                      \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        const Sandbox sandbox;                                                                                         \
        QApplication application(argc, argv);                                                                          \
        Test test;                                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
