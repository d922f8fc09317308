#pragma once

#include <QStringList>

#include <memory>

namespace mapkit {

/// The fonts that all views share. It only collects them: they are loaded with the first view, so that an engine
/// costs nothing at start-up.
class Engine
{
public:
    /// Null unless the file is a TrueType font.
    static std::shared_ptr<Engine> create(const QString &fontFile);

    bool addFont(const QString &fontFile);
    QStringList fontFiles() const { return m_fontFiles; }

private:
    QStringList m_fontFiles;
};

} // namespace mapkit
