#pragma once

#include "interfaces/host/iactionmanager.h"

#include <memory>

/// A menu entry that stands for whichever of its actions belongs to the current context. Lives on the GUI thread.
class Command : public QObject, public ICommand
{
    Q_OBJECT

public:
    Command(const QString &id, const QString &text, const QIcon &icon, QObject *parent);
    ~Command() override;

    QObject *object() override { return this; }
    QAction *action() const override;
    void setDefaultKeySequence(const QKeySequence &keys) override;

    void addAction(QAction *action, const QString &context);
    void setContext(const QString &context);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
