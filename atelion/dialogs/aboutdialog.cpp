/*
 * Fills the dialog once, in the constructor, with the program's version and an HTML block for each
 * component in the object pool. describe() takes some facts from the component itself and the
 * others from the XML that it may supply.
 */
#include "aboutdialog.h"
#include "ui_aboutdialog.h"

#include "interfaces/icomponentmetadata.h"
#include "platform/plexium/applicationservices.h"
#include "platform/plexium/component.h"

#include <QDomDocument>

namespace {

QString describe(PX::Component *component)
{
    QDomDocument document;
    // Without this interface the document stays empty and field() returns empty strings, as it
    // does for a missing element. The row is then shown without a value.
    if (const auto *metadata = qobject_cast<IComponentMetadata *>(component))
        document.setContent(metadata->metadata());
    const auto field = [&](const char *name) { return document.documentElement().firstChildElement(name).text(); };

    const std::pair<QString, QString> facts[] = {
        {AboutDialog::tr("Version"), component->version()}, {AboutDialog::tr("Built"), component->buildDate()},
        {AboutDialog::tr("Vendor"), component->vendor()},   {AboutDialog::tr("Category"), field("category")},
        {AboutDialog::tr("Licence"), field("license")},     {AboutDialog::tr("Copyright"), field("copyright")},
        {AboutDialog::tr("Address"), field("url")},
    };
    QString html = QString("<p><b>%1</b> &ndash; %2</p><table>")
                       .arg(component->name().toHtmlEscaped(), field("description").toHtmlEscaped());
    // The browser reads the result as HTML, so values are escaped; otherwise a "<" in one could
    // start a tag.
    for (const auto &[label, value] : facts)
        html += QString("<tr><td width=\"90\">%1</td><td>%2</td></tr>").arg(label, value.toHtmlEscaped());
    return html + "</table>";
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
{
    // This holds only pointers to widgets that the dialog owns, so it need not outlive the
    // constructor.
    Ui::AboutDialog ui;
    ui.setupUi(this);
    ui.iconLabel->setPixmap(QPixmap(":/Application/icons/Atelion_64px.png"));
    ui.titleLabel->setText(
        tr("<h2>Atelion %1</h2>The workbench for Vorn traffic radars.").arg(QCoreApplication::applicationVersion()));

    QStringList descriptions;
    for (PX::Component *component : PX::getObjects<PX::Component>())
        descriptions.append(describe(component));
    ui.componentsBrowser->setHtml(descriptions.join("<hr>"));
    connect(ui.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}
