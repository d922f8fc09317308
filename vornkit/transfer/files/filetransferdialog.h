#pragma once

#include <QDialog>

#include <memory>

/// Shows the progress of a file transfer, on the GUI thread. It has no buttons: closing it is the way to cancel.
class FileTransferDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FileTransferDialog(QWidget *parent = nullptr);
    ~FileTransferDialog() override;

public slots:
    void fileTransferRequest(const QString &name, unsigned int size, bool resumed);
    void fileSkipped();
    void fileTransferUpdate(unsigned int transferred, unsigned int blockBytes);
    void transferComplete();
    void rateTimerTimeout();
    void transferFailed();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
