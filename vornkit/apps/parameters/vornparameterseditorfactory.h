#pragma once

#include "interfaces/ieditorfactory.h"

#include <memory>

/// Makes the editors of parameters files, and holds the actions that they share. Lives on the GUI thread.
class VornParametersEditorFactory : public QObject, public IEditorFactory
{
    Q_OBJECT
    Q_INTERFACES(IEditorFactory)

public:
    enum class Action { Save, Undo, Redo, Cut, Copy, Paste };

    explicit VornParametersEditorFactory(QObject *parent = nullptr);
    ~VornParametersEditorFactory() override;

    QObject *object() override { return this; }
    IEditor *createEditor(const QString &fileName) override;
    IEditor *createNewEditor() override;
    QStringList fileSuffixes() const override { return {"VornParameters"}; }

    /// To be called once, when the host's services exist.
    void registerActions();
    void setActionEnabled(Action action, bool enabled);

public slots:
    // Each works on the host's current editor, if that is a parameters editor.
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();

private slots:
    void onEditorDestroyed();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
