#pragma once

#include <QString>

class QDomDocument;

/// The document indented by one space per level, to be stored as UTF-8: a declared encoding is changed to say so.
QString xmlTextForUtf8(const QDomDocument &document);
