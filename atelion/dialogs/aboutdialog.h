#pragma once

#include <QDialog>

/// Names the program and each component with its version and metadata. Lives on the GUI thread.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent);
};
