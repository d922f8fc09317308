#include "dialogs.h"

#include <QAbstractButton>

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
