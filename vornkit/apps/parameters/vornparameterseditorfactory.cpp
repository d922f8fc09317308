#include "vornparameterseditorfactory.h"

#include "interfaces/host/actionids.h"
#include "interfaces/host/iactionmanager.h"
#include "interfaces/host/ieditormanager.h"
#include "interfaces/samefile.h"
#include "platform/plexium/applicationservices.h"
#include "vornparameterseditor.h"

#include <QAction>
#include <QDir>
#include <QPointer>

namespace {

void onCurrentEditor(void (VornParametersEditor::*operation)())
{
    const auto *editors = PX::getObject<IEditorManager>();
    IEditor *current = editors ? editors->currentEditor() : nullptr;
    if (auto *editor = qobject_cast<VornParametersEditor *>(current ? current->object() : nullptr))
        (editor->*operation)();
}

} // namespace

struct VornParametersEditorFactory::Private {
    QList<QPointer<VornParametersEditor>> editors;
    QMap<Action, QAction *> actions;
};

VornParametersEditorFactory::VornParametersEditorFactory(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{}

VornParametersEditorFactory::~VornParametersEditorFactory() = default;

IEditor *VornParametersEditorFactory::createEditor(const QString &fileName)
{
    for (VornParametersEditor *editor : qAsConst(d->editors)) {
        if (isSameFile(editor->fileName(), fileName))
            return editor;
    }
    auto *editor = new VornParametersEditor(QDir::toNativeSeparators(fileName));
    connect(editor, &QObject::destroyed, this, &VornParametersEditorFactory::onEditorDestroyed);
    d->editors.append(editor);
    return editor;
}

IEditor *VornParametersEditorFactory::createNewEditor()
{
    return new VornParametersEditor;
}

void VornParametersEditorFactory::registerActions()
{
    auto *actionManager = PX::getObject<IActionManager>();
    const auto add = [&](Action key, const char *id, const QString &text, const char *icon = nullptr) {
        auto *action = new QAction(text, this);
        if (icon)
            action->setIcon(QIcon(QString(":/Application/icons/%1_64px.png").arg(icon)));
        action->setEnabled(false);
        if (actionManager)
            actionManager->registerAction(action, id, VornParametersEditor::actionContext);
        d->actions.insert(key, action);
        return action;
    };

    const QAction *save = add(Action::Save, ActionId::save, tr("Save"));
    if (auto *editorManager = PX::getObject<IEditorManager>())
        connect(save, SIGNAL(triggered()), editorManager->object(), SLOT(saveFile()));

    using Self = VornParametersEditorFactory;
    connect(add(Action::Undo, ActionId::undo, tr("Undo"), "Undo"), &QAction::triggered, this, &Self::undo);
    connect(add(Action::Redo, ActionId::redo, tr("Redo"), "Redo"), &QAction::triggered, this, &Self::redo);
    connect(add(Action::Cut, ActionId::cut, tr("Cut"), "Cut"), &QAction::triggered, this, &Self::cut);
    connect(add(Action::Copy, ActionId::copy, tr("Copy"), "Copy"), &QAction::triggered, this, &Self::copy);
    connect(add(Action::Paste, ActionId::paste, tr("Paste"), "Paste"), &QAction::triggered, this, &Self::paste);
}

void VornParametersEditorFactory::setActionEnabled(Action action, bool enabled)
{
    if (QAction *registered = d->actions.value(action))
        registered->setEnabled(enabled);
}

void VornParametersEditorFactory::undo()
{
    onCurrentEditor(&VornParametersEditor::undo);
}

void VornParametersEditorFactory::redo()
{
    onCurrentEditor(&VornParametersEditor::redo);
}

void VornParametersEditorFactory::cut()
{
    onCurrentEditor(&VornParametersEditor::cut);
}

void VornParametersEditorFactory::copy()
{
    onCurrentEditor(&VornParametersEditor::copy);
}

void VornParametersEditorFactory::paste()
{
    onCurrentEditor(&VornParametersEditor::paste);
}

void VornParametersEditorFactory::onEditorDestroyed()
{
    // A QPointer is cleared before its object announces its end.
    d->editors.removeAll(nullptr);
}
