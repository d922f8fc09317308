#pragma once

#include "platform/mapkit/makemap/element.h"
#include "platform/mapkit/mapformat.h"

namespace mapkit {

/// Says as what the elements with certain tags are drawn.
struct TagRule {
    QString key;
    /// Empty for any value but "no".
    QStringList values;
    QString kind;
    /// The farthest zoom band that shows them.
    format::Band band;
    /// The rule's place in its table, which orders the drawing.
    int rank = 0;
};

/// The first rule of the layer that the tags meet; null when they do not belong in the layer. Tunnels and the names
/// of roads and waters have no rules of their own.
const TagRule *ruleFor(Layer layer, const Tags &tags);

/// Whether a named element with these tags is worth finding as a point of interest, even if it is not drawn.
bool isOfInterest(const Tags &tags);

} // namespace mapkit
