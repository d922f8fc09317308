#pragma once

#include "vornkit/transfer/engine/parcelocallbacks.h"

#include <QStringList>

/// Offers a list of local files in order, each under its name without the folder.
class SimpleFileEnumerator final : public ParceloFileEnumerator
{
public:
    void setFiles(const QStringList &files);

    bool first() override;
    bool next() override;
    QString fileName() const override;
    QString filePath() const override;

private:
    QStringList m_files;
    int m_index = -1;
};
