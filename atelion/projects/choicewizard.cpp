/*
 * Each choice is a list row that carries the id of a page, and nextId() reads that id from the
 * current row when the user leaves the first page.
 */
#include "choicewizard.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace {
constexpr int pageIdRole = Qt::UserRole;
constexpr QSize firstSize(560, 340);
} // namespace

ChoiceWizard::ChoiceWizard(const QString &title, const QString &prompt, QWidget *parent)
    : QWizard(parent)
    , m_choices(new QListWidget)
{
    setWindowTitle(title);
    resize(firstSize);

    auto *page = new QWizardPage;
    page->setSubTitle(prompt);
    (new QVBoxLayout(page))->addWidget(m_choices);
    addPage(page);
    connect(m_choices, &QListWidget::itemDoubleClicked, this, &QWizard::next);
}

void ChoiceWizard::addChoice(const QString &text, int pageId)
{
    (new QListWidgetItem(text, m_choices))->setData(pageIdRole, pageId);
    // Keeps the first row current, so that Next and chosenIndex() have a row to work with as soon
    // as one choice exists.
    m_choices->setCurrentRow(0);
}

int ChoiceWizard::choiceCount() const
{
    return m_choices->count();
}

int ChoiceWizard::chosenIndex() const
{
    return m_choices->currentRow();
}

int ChoiceWizard::nextId() const
{
    if (currentId() == startId() && m_choices->currentItem())
        return m_choices->currentItem()->data(pageIdRole).toInt();
    return QWizard::nextId();
}
