#pragma once

#include <Qsci/qsciscintillabase.h>

/// An event of the editing widget.
struct SCNotification {
    enum Code { SavePointReached = 2002, SavePointLeft = 2003, UpdateUi = 2007 };

    Code code;
    /// With UpdateUi, the SC_UPDATE_ bits of what has changed.
    int updated = 0;
};

/// A text area that is driven by Scintilla's messages and holds a file's bytes unchanged. Lives on the GUI thread.
class ScintillaEditBase : public QsciScintillaBase
{
    Q_OBJECT

public:
    explicit ScintillaEditBase(QWidget *parent = nullptr);

    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;

    /// The file becomes the text, unmodified and with nothing to undo. What is typed from then on takes the file's
    /// line ends and encoding: UTF-8 where the file is valid as such, otherwise Latin-1. Empty if it cannot be read.
    void loadFile(const QString &fileName);
    /// Replaces the file whole or not at all. On success the text counts as unmodified.
    bool saveFile(const QString &fileName);

    QByteArray bytes() const;
    /// The text as it would stand in bytes().
    QByteArray encode(const QString &text) const { return textAsBytes(text); }
    bool hasSelection() const;
    static bool clipboardHasText();

signals:
    void modified(int type, int position, int length, int linesAdded, const QByteArray &text, int line, int foldNow,
                  int foldPrevious);
    void notify(SCNotification *notification);
};
