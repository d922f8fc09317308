// The Pawn machine with the radar's natives: a program is loaded, then main and every public function run, each within
// a bound on jumps, so that an endless loop ends the call and not the run.

#include "platform/amx/amx.h"
#include "vornkit/apps/machine/devicenatives.h"
#include "vornkit/apps/machine/virtualmachine.h"

#include <QCoreApplication>

#include <cstring>
#include <vector>

namespace {
constexpr size_t bufferSize = 160 * 1024;
constexpr std::uint64_t jumpsPerCall = 20000;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_pawn";
    static char *argv[] = {name, nullptr};
    static const QCoreApplication application(argc, argv);

    std::vector<std::byte> buffer(bufferSize);
    const size_t length = std::min(size, bufferSize);
    std::memcpy(buffer.data(), data, length);

    AMX amx;
    if (amx_Init(amx, buffer, length) != AmxError::None)
        return 0;
    amx.jumpsPerCall = jumpsPerCall;
    // It only holds what the natives work on; its own program stays unloaded.
    VirtualMachine machine;
    amx_SetUserData(amx, VirtualMachine::userDataTag, &machine);
    amx_StringInit(amx);
    amx_FloatInit(amx);
    amx_CoreInit(amx);
    amx_Register(amx, deviceNatives());

    amx_Exec(amx, amxMainIndex);
    for (int index = 0; index < amx.image.recordCount(AmxImage::Table::Publics); ++index) {
        // As many arguments as any event brings: a speed, a second and an amplitude.
        for (const cell argument : {amx_FromFloat(31.5f), cell(index), amx_FromFloat(0.5f)})
            amx_Push(amx, argument);
        amx_Exec(amx, index);
    }
    return 0;
}
