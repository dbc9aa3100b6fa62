#pragma once

#include "templates/elements/propertytable.h"
#include "templates/file/tpfvalue.h"

#include <QStringList>

namespace kvx {

class TMyElement;

// The element's published properties as a component stream: table order, values
// equal to their declared default left out. `leaveOut` names properties that travel
// elsewhere (a picture's JPEG data goes to PicData).
tpf::ComponentStream elementStream(
    const TMyElement &element, const QStringList &leaveOut = QStringList());

// A property value in the stream's form, by the writing rules of its type.
tpf::Value streamValue(const PropertyDef &def, const QVariant &value);
// A stream value in the table's QVariant form; invalid when it does not fit the type.
QVariant tableValue(const PropertyDef &def, const tpf::Value &value);

// Applies the properties in stream order through the table's setters. Names the kind
// does not publish are skipped silently; a value that does not fit its property is
// skipped and a setter that refuses a value is obeyed, and both are noted
// ("Lock: value of tag 6 does not fit").
QStringList applyElementStream(TMyElement &element, const tpf::ComponentStream &stream,
    const QStringList &ignore = QStringList());

} // namespace kvx
