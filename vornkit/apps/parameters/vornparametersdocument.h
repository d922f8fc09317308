#pragma once

#include "interfaces/idocument.h"

#include <memory>

class ScintillaEditBase;

/// A parameters file that is being edited. Its first view holds the text. Lives on the GUI thread.
class VornParametersDocument : public QObject, public IDocument
{
    Q_OBJECT
    Q_INTERFACES(IDocument)

public:
    /// An empty name gives an unnamed document.
    VornParametersDocument(const QString &fileName, ScintillaEditBase *view, QObject *parent = nullptr);
    ~VornParametersDocument() override;

    void addView(ScintillaEditBase *view);
    void removeView(ScintillaEditBase *view);

    QObject *object() override { return this; }
    bool isModified() const override;
    /// The file keeps its old content when this fails.
    bool save(const QString &fileName) override;
    QString fileName() const override;
    QString askForFileName() override;

signals:
    void saved();
    void nameChanged(const QString &fileName);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
