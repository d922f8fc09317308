/*
 * Keeps a list of font files, each let in only when its first four bytes match the signature, and
 * creates no engine when the first font fails.
 */
#include "engine.h"

#include <QFile>

namespace mapkit {

std::shared_ptr<Engine> Engine::create(const QString &fontFile)
{
    auto engine = std::make_shared<Engine>();
    return engine->addFont(fontFile) ? engine : nullptr;
}

bool Engine::addFont(const QString &fontFile)
{
    const QByteArray trueTypeSignature = QByteArray::fromHex("00010000");
    QFile file(fontFile);
    if (!file.open(QIODevice::ReadOnly) || file.read(trueTypeSignature.size()) != trueTypeSignature)
        return false;
    m_fontFiles.append(fontFile);
    return true;
}

} // namespace mapkit
