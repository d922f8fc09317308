#pragma once

#include "vornkit/core/firmware/firmwarepackage.h"

#include <QCoreApplication>

/// What the properties editor asks and tells the user about erasing and firmware. For the GUI thread.
/// The two questions wait in a nested event loop, during which their caller may be deleted.
class PropertiesPrompts
{
    Q_DECLARE_TR_FUNCTIONS(PropertiesEditor)

public:
    static bool confirmErase();
    /// The downloaded update, or else a file that the user picks. Empty when the user cancels.
    static QString chooseFirmware();

    static void showPackageError(FirmwarePackage::Error error);
    static void showFirmwareResult(bool accepted);
};
