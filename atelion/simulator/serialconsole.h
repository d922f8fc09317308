#pragma once

#include <QPlainTextEdit>

/// Shows the latest lines of serial output. Lives on the GUI thread.
class SerialConsole : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit SerialConsole(QWidget *parent = nullptr);

    /// Follows the end of the text unless the user has scrolled away from it.
    void appendBytes(const QByteArray &bytes);
};
