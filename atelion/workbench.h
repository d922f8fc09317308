#pragma once

#include <QObject>

#include <memory>

class QMainWindow;
namespace PX {
class Component;
}

/// The running host: makes the window and the services, publishes them in the object pool, and takes the components
/// through their life. Destroying it is the orderly shutdown. Lives on the GUI thread.
class Workbench : public QObject
{
    Q_OBJECT

public:
    Workbench(const QString &dataPath, const QString &resourcePath);
    ~Workbench() override;

    /// A library that cannot be used is named to the user once the window is up.
    void loadPlugins(const QStringList &fileNames);
    void addComponent(std::unique_ptr<PX::Component> component);
    /// Initialises the components, opens the core and shows the window.
    void start();
    void openFiles(const QStringList &fileNames);

    QMainWindow *window() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
