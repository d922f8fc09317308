#pragma once

#include <QMessageBox>

/// The pop-up behind a map view's information icon, which explains the lock. Lives on the GUI thread.
class InformationMessageBox : public QMessageBox
{
    Q_OBJECT

public:
    explicit InformationMessageBox(QWidget *parent);
};
