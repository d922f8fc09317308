/*
 * Starts a download with two calls on the protocol, activate() and then open(). The tool has no
 * window or state of its own and does not delete the protocol.
 */
#include "datadownloadtool.h"

#include "interfaces/componentid.h"
#include "interfaces/idatadownloadprotocol.h"

namespace {
constexpr int placeInTree = 250;
}

struct DataDownloadTool::Private {
    IDataDownloadProtocol *protocol;
};

DataDownloadTool::DataDownloadTool(IDataDownloadProtocol *protocol)
    : d(new Private{protocol})
{
    setOrder(placeInTree);
}

DataDownloadTool::~DataDownloadTool() = default;

QString DataDownloadTool::id() const
{
    return componentObjectId(ComponentId::fleetdesk, this);
}

void DataDownloadTool::open()
{
    d->protocol->activate();
    d->protocol->open();
}
