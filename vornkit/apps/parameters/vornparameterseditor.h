#pragma once

#include "interfaces/ieditor.h"

#include <memory>

struct SCNotification;

/// Shows a parameters file as coloured XML text, and keeps the factory's actions in step with it.
/// Lives on the GUI thread.
class VornParametersEditor : public QObject, public IEditor
{
    Q_OBJECT
    Q_INTERFACES(IEditor)

public:
    static constexpr char actionContext[] = "Vornkit.VornParametersEditor";

    /// An empty name gives an unnamed document, and a file that cannot be read an empty text.
    explicit VornParametersEditor(const QString &fileName = {});
    ~VornParametersEditor() override;

    QObject *object() override { return this; }
    QWidget *widget() override;
    QString name() const override;
    QString fileName() const override;
    IDocument *document() override;
    QString context() const override { return actionContext; }
    void activated() override;
    void deactivated() override {}
    bool isModified() const override;
    void closed() override {}

    void undo();
    void redo();
    void cut();
    void copy();
    void paste();

signals:
    void nameChanged() override;

private slots:
    void onModified(int type, int position, int length, int linesAdded, const QByteArray &text, int line, int foldNow,
                    int foldPrevious);
    void setupEditorSlots();
    void onFocusChanged(QWidget *old, QWidget *now);
    void onClipboardDataChanged();
    void onEditorNotify(SCNotification *notification);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
