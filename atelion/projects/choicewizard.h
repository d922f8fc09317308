#pragma once

#include <QWizard>

class QListWidget;

/// A wizard whose first page chooses which of the pages that a component has added comes next.
/// Lives on the GUI thread.
class ChoiceWizard : public QWizard
{
    Q_OBJECT

public:
    ChoiceWizard(const QString &title, const QString &prompt, QWidget *parent);

    void addChoice(const QString &text, int pageId);
    int choiceCount() const;
    /// Counted in the order in which the choices were added.
    int chosenIndex() const;

    int nextId() const override;

private:
    QListWidget *m_choices;
};
