#include "accessinspection.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QScreen>
#include <QWidget>

namespace {

/// A widget in a chain of parents as a screen reader user would guess it: its object name, or its class.
QString describe(const QWidget *widget)
{
    QStringList path;
    for (const QWidget *step = widget; step && !step->isWindow(); step = step->parentWidget()) {
        if (!step->objectName().isEmpty() && !step->objectName().startsWith("qt_")) {
            path.prepend(step->objectName());
            break;
        }
        path.prepend(step->metaObject()->className());
    }
    return path.join('/');
}

bool takesFocus(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible();
}

/// Qt's own scrolled views hand their focus to the viewport's owner, which is what carries the name.
bool isPartOfAnother(const QWidget *widget)
{
    const auto *scrollArea = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    return widget->objectName().startsWith("qt_") || (scrollArea && scrollArea->viewport() == widget);
}

} // namespace

QString accessibleNameOf(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

QStringList accessProblems(QWidget *window)
{
    QStringList problems;
    const QString title = window->windowTitle().isEmpty() ? window->metaObject()->className() : window->windowTitle();

    const QScreen *screen = window->screen();
    const QRect free = screen ? screen->availableGeometry() : QRect();
    if (screen && !free.contains(window->frameGeometry())) {
        problems.append(QString("%1: %2x%3 at %4,%5 does not fit the screen's %6x%7")
                            .arg(title)
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())
                            .arg(window->frameGeometry().x())
                            .arg(window->frameGeometry().y())
                            .arg(free.width())
                            .arg(free.height()));
    }

    // Fields of one kind with one name cannot be told apart, as when each takes the title of the group around it.
    QMultiHash<QString, const QWidget *> named;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->window() != window || !takesFocus(widget) || isPartOfAnother(widget))
            continue;
        const QString name = accessibleNameOf(widget);
        const QString kind = widget->metaObject()->className();
        if (name.isEmpty())
            problems.append(QString("%1: %2 (%3) has no name").arg(title, describe(widget), kind));
        else if (!qobject_cast<QAbstractButton *>(widget))
            named.insert(kind + ' ' + name, widget);
    }
    for (const QString &key : named.uniqueKeys()) {
        if (named.count(key) > 1) {
            QStringList which;
            for (const QWidget *widget : named.values(key))
                which.prepend(describe(widget));
            problems.append(QString("%1: %2 share the name %3").arg(title, which.join(", "), key.section(' ', 1)));
        }
    }
    return problems;
}
