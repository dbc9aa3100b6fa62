#pragma once

#include "common/core/result.h"
#include "templates/file/tpfvalue.h"

#include <QByteArray>

namespace kvx::tpf {

// What the reader got out of a stream. A damaged stream keeps every property read
// before the damage; `error` then says what and where.
struct StreamReadResult
{
    ComponentStream component;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Reads one component stream ("TPF0" ...). Never reads past the data: every length
// is checked against what is left, lists and collections nest at most kMaxDepth deep.
StreamReadResult readComponentStream(const QByteArray &data);

// Writes the component as the stream: "TPF0", class, name, properties, two end bytes.
QByteArray writeComponentStream(const ComponentStream &component);

// One value alone (tag + payload), for tests and tools.
QByteArray writeValue(const Value &value);

constexpr int kMaxDepth = 32;

} // namespace kvx::tpf
