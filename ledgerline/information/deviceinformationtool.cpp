/*
 * Opens and closes the information editor of one device through a ToolEditor. open() first asks
 * obstacle() whether the editor manager and an open database are there, and shows a warning and
 * stops if they are not. Otherwise it hands over a function that builds the Editor and gives it up
 * when openDevice() fails.
 */
#include "deviceinformationtool.h"

#include "editor.h"
#include "interfaces/componentid.h"
#include "interfaces/idevicesdatabase.h"
#include "interfaces/tooleditor.h"

#include <QMessageBox>

struct DeviceInformationTool::Private {
    IDevice *device = nullptr;
    ToolEditor editor;
};

DeviceInformationTool::DeviceInformationTool(IDevice *device, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->device = device;
}

DeviceInformationTool::~DeviceInformationTool() = default;

QString DeviceInformationTool::id() const
{
    return componentObjectId(ComponentId::ledgerline, this);
}

QIcon DeviceInformationTool::icon() const
{
    // Read once: every radar in the tree shows it.
    static const QIcon icon(":/Ledgerline/icons/Information_64px.png");
    return icon;
}

void DeviceInformationTool::open()
{
    if (const QString text = obstacle(); !text.isEmpty()) {
        QMessageBox::warning(nullptr, tr("Warning"), text);
        return;
    }
    d->editor.open([this]() -> IEditor * {
        auto *editor = new ledgerline::Editor(d->device, this);
        if (editor->openDevice())
            return editor;
        // The editor is this tool's child, so without this a refused one would stay alive until
        // the tool is destroyed.
        editor->deleteLater();
        return nullptr;
    });
}

void DeviceInformationTool::close()
{
    d->editor.close();
}

QString DeviceInformationTool::obstacle()
{
    // The order matters: the database can be asked whether it is open only once it has been found.
    if (!PX::getObject<IEditorManager>())
        return tr("Editor Manager not initialised");
    auto *database = PX::getObject<IDevicesDatabase>();
    if (!database)
        return tr("Device Database not initialised");
    return database->isOpen() ? QString() : tr("Device Database not open.\n%1").arg(database->lastError());
}
