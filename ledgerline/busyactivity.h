#pragma once

#include <QObject>

#include <memory>

class IActivity;

/// Shows a busy row among the host's activities, if the host has any, for as long as it lives on the GUI thread.
class BusyActivity : public QObject
{
    Q_OBJECT

public:
    BusyActivity(const QString &title, const QString &status);
    ~BusyActivity() override;

private slots:
    void onActivityCloseButtonClicked(IActivity *activity);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
