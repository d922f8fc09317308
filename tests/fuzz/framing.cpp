// The frame collector and the message decoder, on bytes as they come off a link.

#include "vornkit/transfer/engine/parceloframing.h"

#include <QList>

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

/// What a link makes of the bytes, one at a time: each message, and an empty entry for each run of cancel bytes.
QList<QByteArray> collectEach(const QByteArray &bytes)
{
    QList<QByteArray> collected;
    Parcelo::FrameCollector collector;
    int cancelRun = 0;
    for (const char byte : bytes) {
        cancelRun = byte == Parcelo::cancelByte ? cancelRun + 1 : 0;
        if (cancelRun == Parcelo::cancelRunLength) {
            collected.append(QByteArray());
            collector = {};
            cancelRun = 0;
            continue;
        }
        if (!collector.collect(byte))
            continue;
        const QByteArray encoded = collector.takeMessage();
        require(encoded.size() >= ParceloMessageHeader::size && encoded.size() <= Parcelo::maxMessageLength);
        collected.append(encoded);
    }
    return collected;
}

/// The same in bulk, given in pieces of at most so many bytes, as reads bring them.
QList<QByteArray> collectInBulk(const QByteArray &bytes, int piece)
{
    QList<QByteArray> collected;
    Parcelo::FrameCollector collector;
    for (int start = 0; start < bytes.size(); start += piece) {
        const int size = qMin(piece, int(bytes.size()) - start);
        for (int offset = 0; offset < size;) {
            int taken = 0;
            const auto result = collector.collect(bytes.constData() + start + offset, size - offset, &taken);
            require(taken > 0 || result == Parcelo::FrameCollector::Collected::Nothing);
            offset += result == Parcelo::FrameCollector::Collected::Nothing ? size - offset : taken;
            if (result == Parcelo::FrameCollector::Collected::Message) {
                collected.append(collector.takeMessage());
            } else if (result == Parcelo::FrameCollector::Collected::CancelRun) {
                collected.append(QByteArray());
                collector.restartCancelRun();
            }
        }
    }
    return collected;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    // Framed in two parts, as a block behind its head, any bytes are framed the same.
    const int seam = size == 0 ? 0 : int(data[0] % (size + 1));
    QByteArray twoParts;
    Parcelo::appendFrame(twoParts, bytes.constData(), seam, bytes.constData() + seam, bytes.size() - seam);
    require(twoParts == Parcelo::frame(bytes));
    if (const auto message = Parcelo::decode(bytes))
        checkRoundTrip(*message);

    const QList<QByteArray> collected = collectEach(bytes);
    for (const QByteArray &encoded : collected) {
        if (const auto message = Parcelo::decode(encoded))
            checkRoundTrip(*message);
    }
    // Reading in bulk must find the same, wherever the reads end.
    require(collectInBulk(bytes, int(qMax<size_t>(size, 1))) == collected);
    require(collectInBulk(bytes, 1 + int(size % 61)) == collected);
    return 0;
}
