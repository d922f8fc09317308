#include "propertiesprompts.h"

#include "interfaces/notice.h"
#include "vornkit/core/firmware/vornfirmwareupdate.h"

#include <QFileDialog>

void PropertiesPrompts::showPackageError(FirmwarePackage::Error error)
{
    using enum FirmwarePackage::Error;
    const QMap<FirmwarePackage::Error, QString> texts{
        {NoFolder, tr("Unable to create temporary folder")},
        {NoArchive, tr("Unable to open file")},
        {NoManifest, tr("Invalid fimrware update file")},
        {NoImageForPlatform, tr("File does not contain compatible firmware for this device")},
        {ImageUnreadable, tr("Unable to open payload")},
        {ImageUnwritable, tr("Unable to open temporary firmware file")},
    };
    showNotice(QMessageBox::Information, tr("Firmware Update"), texts[error]);
}

void PropertiesPrompts::showFirmwareResult(bool accepted)
{
    if (accepted) {
        showNotice(QMessageBox::Information, tr("Complete"),
                   tr("Firmware has been uploaded to the radar, please wait for 30 seconds for the "
                      "firmware update to be applied.\r\n"
                      "Do not remove power or USB from the radar."));
    } else {
        showNotice(QMessageBox::Information, tr("Failed"),
                   tr("Firmware failed to upload correctly, please try again."));
    }
}

QString PropertiesPrompts::chooseFirmware()
{
    const auto *update = PX::getObject<VornFirmwareUpdate>();
    if (update && !update->downloadedFile().isEmpty()) {
        const auto answer = QMessageBox::question(nullptr, tr("Firmware Update"),
                                                  tr("A new VornFirmware version was installed during updates.\n"
                                                     "Would you like to mount it?"),
                                                  QMessageBox::Ok | QMessageBox::Cancel);
        if (answer == QMessageBox::Ok)
            return update->downloadedFile();
    }
    return QFileDialog::getOpenFileName(nullptr, tr("Select File"), {},
                                        tr("Firmware (%1)", "File type").arg("*.ebn *.VornFirmware"));
}

bool PropertiesPrompts::confirmErase()
{
    const auto ask = [](const QString &text) {
        const auto buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        return QMessageBox::warning(nullptr, tr("Erase Storage"), text, buttons, QMessageBox::No) == QMessageBox::Yes;
    };
    return ask(tr(
               "This operation will ERASE the device completely, all SETTINGS and DATA stored on the device will be "
               "lost.\r\n\r\n"
               "Windows will need to be unpaired from the device and then repaired before the device can be used over "
               "bluetooth again.\r\n\r\n"
               "The Application will also need to be re-provisioned onto the device as this will also be "
               "deleted.\r\n\r\n"
               "You should not continue with this operation unless you are sure you want to do it or have been "
               "requested to do it by technical support.\r\n\r\n"
               "Do you wish to continue?"))
           && ask(tr("Are you really sure you want to erase the device?"));
}
