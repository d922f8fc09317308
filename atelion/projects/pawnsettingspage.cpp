/*
 * Edits one setting, the compiler's name, and shows as the user types which program that name
 * leads to. The setting itself is written only by apply().
 */
#include "pawnsettingspage.h"
#include "ui_pawnsettingspage.h"

#include "pawnenvironment.h"

#include <QFileDialog>
#include <QSettings>

PawnSettingsPage::PawnSettingsPage()
{
    id = "Atelion.PawnCompiler";
    name = tr("Pawn Compiler");
    icon = QIcon(":/Application/icons/Build_64px.png");
    category = tr("Projects");
}

void PawnSettingsPage::apply()
{
    // Null before createWidget() and again once the widget has been deleted; the setting then
    // keeps its value.
    if (m_compiler)
        QSettings().setValue(PawnEnvironment::compilerKey, m_compiler->text());
}

QWidget *PawnSettingsPage::createWidget()
{
    auto *widget = new QWidget;
    Ui::PawnSettingsPage ui;
    ui.setupUi(widget);
    m_compiler = ui.compilerEdit;

    // The form object is local, so the lambdas hold copies of it. The widgets that it points to
    // live as long as their parent, which is also the context that ends the connections.
    const auto showFound = [ui] {
        const QString compiler = PawnEnvironment::findCompiler(ui.compilerEdit->text());
        ui.foundLabel->setText(compiler.isEmpty() ? tr("No compiler was found.") : tr("Using %1").arg(compiler));
    };
    ui.compilerEdit->setText(QSettings().value(PawnEnvironment::compilerKey).toString());
    showFound();
    connect(ui.compilerEdit, &QLineEdit::textChanged, widget, showFound);
    connect(ui.browseButton, &QPushButton::clicked, widget, [this, widget, ui] {
        const QString chosen = QFileDialog::getOpenFileName(widget, name, ui.compilerEdit->text());
        if (!chosen.isEmpty())
            ui.compilerEdit->setText(chosen);
    });
    return widget;
}
