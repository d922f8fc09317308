/*
 * Shows configuration pages as a tree beside a stack of their widgets. listPages() fills the tree,
 * a change of the current row leads to showPage(), and apply() passes Apply and OK on to the
 * pages. The widgets hash doubles as the record of pages that have been opened, so the others are
 * neither applied nor finished.
 */
#include "settingsdialog.h"
#include "ui_settingsdialog.h"

#include "interfaces/iconfigurationpage.h"
#include "platform/plexium/applicationservices.h"

#include <QPushButton>

struct SettingsDialog::Private {
    void listPages();
    void showPage(QTreeWidgetItem *item);
    void apply();

    Ui::SettingsDialog ui;
    QHash<QTreeWidgetItem *, IConfigurationPage *> pages;
    /// A page's widget is made when the user first turns to it, since some of them reach out to servers.
    QHash<IConfigurationPage *, QWidget *> widgets;
};

void SettingsDialog::Private::listPages()
{
    QList<IConfigurationPage *> sorted = PX::getObjects<IConfigurationPage>();
    // The loop below starts a new heading whenever the category changes, so pages of one category
    // must be neighbours. Pages B/1, A/2 and A/1 become heading A with two rows, then heading B
    // with one.
    std::sort(sorted.begin(), sorted.end(), [](const IConfigurationPage *a, const IConfigurationPage *b) {
        return std::tie(a->category, a->order, a->name) < std::tie(b->category, b->order, b->name);
    });

    QFont bold = ui.pageTree->font();
    bold.setBold(true);
    QTreeWidgetItem *category = nullptr;
    for (IConfigurationPage *page : qAsConst(sorted)) {
        if (!category || category->text(0) != page->category) {
            category = new QTreeWidgetItem(ui.pageTree, {page->category});
            // Leaving out ItemIsSelectable keeps a heading from being selected like a page.
            category->setFlags(Qt::ItemIsEnabled);
            category->setFont(0, bold);
            category->setExpanded(true);
        }
        auto *item = new QTreeWidgetItem(category, {page->name});
        item->setIcon(0, page->icon.isNull() ? QIcon(":/Application/icons/Settings_64px.png") : page->icon);
        pages.insert(item, page);
    }
}

void SettingsDialog::Private::showPage(QTreeWidgetItem *item)
{
    // Headings are not in the hash, so a heading or a null item leaves the shown page as it is.
    IConfigurationPage *page = pages.value(item);
    if (!page)
        return;
    if (!widgets.contains(page)) {
        widgets.insert(page, page->createWidget());
        ui.pageStack->addWidget(widgets.value(page));
    }
    ui.titleLabel->setText(page->name);
    ui.pageStack->setCurrentWidget(widgets.value(page));
}

void SettingsDialog::Private::apply()
{
    for (IConfigurationPage *page : widgets.keys())
        page->apply();
}

SettingsDialog::SettingsDialog(QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<Private>())
{
    d->ui.setupUi(this);
    d->listPages();

    connect(d->ui.pageTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { d->showPage(item); });
    connect(d->ui.buttonBox->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] { d->apply(); });
    connect(d->ui.buttonBox, &QDialogButtonBox::accepted, this, [this] {
        d->apply();
        // Not on Cancel: a page may store its values when it is finished.
        for (IConfigurationPage *page : d->widgets.keys())
            page->finish();
        accept();
    });
    connect(d->ui.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // This comes after the connections, so that selecting the first page also opens it through
    // showPage(). Without pages there is no heading and nothing is selected.
    if (QTreeWidgetItem *category = d->ui.pageTree->topLevelItem(0))
        d->ui.pageTree->setCurrentItem(category->child(0));
}

SettingsDialog::~SettingsDialog()
{
    // Private goes before the child widgets do. A change of the current row while the tree is torn
    // down would otherwise call showPage() on it.
    d->ui.pageTree->disconnect(this);
}
