/*
 * Plays the user in modal dialogs: notes and answers message boxes, and fills in file dialogs.
 */
#include "dialogs.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>

MessageBoxes::MessageBoxes(QMessageBox::StandardButton answer)
    : answer(answer)
    , m_user([this](QMessageBox *box) {
        titles.append(box->windowTitle());
        texts.append(box->text());
        if (QAbstractButton *button = box->button(this->answer))
            button->click();
        else if (!box->close())
            box->reject();
    })
{}

void chooseFiles(QFileDialog *dialog, const QStringList &names)
{
    // Several names are quoted, so a and b become "a" "b", while a single one goes in bare.
    dialog->findChild<QLineEdit *>("fileNameEdit")
        ->setText(names.size() > 1 ? '"' + names.join("\" \"") + '"' : names.value(0));
    QMetaObject::invokeMethod(dialog, names.isEmpty() ? "reject" : "accept");
}
