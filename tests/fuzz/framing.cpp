// The frame collector and the message decoder, on bytes as they come off a link.

#include "vornkit/transfer/engine/parceloframing.h"

#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

/// A message that decodes must survive encoding and framing unchanged.
void checkRoundTrip(const ParceloMessage &message)
{
    const QByteArray encoded = Parcelo::encode(message);
    require(Parcelo::decode(encoded) == message);

    Parcelo::FrameCollector collector;
    const QByteArray framed = Parcelo::frame(encoded);
    for (int i = 0; i < framed.size(); ++i) {
        if (collector.collect(framed[i])) {
            require(i == framed.size() - 1);
            require(collector.takeMessage() == encoded);
            return;
        }
    }
    require(false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    if (const auto message = Parcelo::decode(bytes))
        checkRoundTrip(*message);

    Parcelo::FrameCollector collector;
    for (const char byte : bytes) {
        if (!collector.collect(byte))
            continue;
        const QByteArray encoded = collector.takeMessage();
        require(encoded.size() >= ParceloMessageHeader::size && encoded.size() <= Parcelo::maxMessageLength);
        if (const auto message = Parcelo::decode(encoded))
            checkRoundTrip(*message);
    }
    return 0;
}
