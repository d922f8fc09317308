#pragma once

#include "tcpchannel.h"

#include <QDialog>

/// Asks for one remote radar's name and address. Lives on the GUI thread.
class RemoteRadarDialog : public QDialog
{
    Q_OBJECT

public:
    RemoteRadarDialog(const QString &name, const TcpAddress &address, QWidget *parent);
    ~RemoteRadarDialog() override;

    QString name() const;
    TcpAddress address() const;

private:
    void updateOkButton();

    struct Private;
    std::unique_ptr<Private> d;
};
