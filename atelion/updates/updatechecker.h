#pragma once

#include <QObject>

#include <memory>

class ActionManager;

/// The menu entry that asks every product in the pool to check for an update and to download it, and then tells the
/// user how each fared. Lives on the GUI thread.
class UpdateChecker : public QObject
{
    Q_OBJECT

public:
    explicit UpdateChecker(ActionManager *actions);
    ~UpdateChecker() override;

private slots:
    void onUpdateInfoFinished(int id);
    void onUpdateFinished(int id);
    void onFinishedEarly(int id, const QString &reason);
    void onTimeout(int id);

private:
    void check();
    void conclude(int id, const QString &outcome);

    struct Private;
    std::unique_ptr<Private> d;
};
