#pragma once

#include "platform/plexium/applicationservices.h"

#include <QMainWindow>
#include <QMessageBox>

/// Shows a modal message and returns at once. It runs no event loop, so it is safe in the middle of an exchange with a
/// radar, and it outlives whoever showed it. For the GUI thread.
inline void showNotice(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    auto *box = new QMessageBox(icon, title, text, QMessageBox::Ok, PX::getObject<QMainWindow>());
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}
