#pragma once

#include "interfaces/host/icore.h"

#include <memory>

/// The host's folders, and the signals of its start and end. Lives on the GUI thread.
class Core : public QObject, public ICore
{
    Q_OBJECT
    Q_INTERFACES(ICore)

public:
    Core(const QString &dataPath, const QString &resourcePath, QObject *parent = nullptr);
    ~Core() override;

    QObject *object() override { return this; }
    QString dataPath() const override;
    QString resourcePath() const override;

signals:
    void coreOpened() override;
    /// The editors are closed and the components still exist: the host's services let go of what those made.
    void coreClosing();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
