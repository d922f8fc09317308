/*
 * Fills a frameless pop-up with rich text on the locked and unlocked modes of the map.
 */
#include "informationmessagebox.h"

InformationMessageBox::InformationMessageBox(QWidget *parent)
    : QMessageBox(parent)
{
    // A Qt::Popup closes at a click outside it.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setTextFormat(Qt::RichText);

    // The file name goes in first; the two finished tags then replace %1 and %2 of the text.
    const QString icon = R"(<img src=":/Geoshelf/icons/%1_64px.png" width="16" height="16">)";
    setText(tr("<p>Press SHIFT to toggle between locked and unlocked map modes. </p>"
               "<p>When map is unlocked (icon %1 is shown) you are free to drag and zoom around it to position your "
               "device. When map is locked (icon %2 is shown) these options are then limited to the current position "
               "on the map.</p>")
                .arg(icon.arg("Unlock"), icon.arg("Lock")));
}
