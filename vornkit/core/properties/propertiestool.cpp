#include "propertiestool.h"

#include "interfaces/componentid.h"
#include "interfaces/tooleditor.h"
#include "propertieseditor.h"

namespace {
constexpr int sortOrder = 50;
}

struct PropertiesTool::Private {
    IDevice *device = nullptr;
    ToolEditor editor;
};

PropertiesTool::PropertiesTool(IDevice *device)
    : d(std::make_unique<Private>())
{
    d->device = device;
    setOrder(sortOrder);
}

PropertiesTool::~PropertiesTool() = default;

QString PropertiesTool::id() const
{
    return componentObjectId(ComponentId::vornkit, this);
}

QIcon PropertiesTool::icon() const
{
    // Read once: every radar in the tree shows it.
    static const QIcon icon(":/Vornkit/icons/Search Property_64px.png");
    return icon;
}

void PropertiesTool::open()
{
    d->editor.open([this]() -> IEditor * {
        auto *editor = new PropertiesEditor(d->device);
        if (editor->openDevice())
            return editor;
        editor->deleteLater();
        return nullptr;
    });
}

void PropertiesTool::close()
{
    d->editor.close();
}
