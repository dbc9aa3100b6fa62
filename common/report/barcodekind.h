#pragma once

#include "common/core/result.h"

#include <QByteArray>
#include <QString>

namespace kvx::report {

// The bar-code symbologies the templates offer, in their stored order (0 to 22).
enum class BarCodeKind {
    Code_2_5_interleaved,
    Code_2_5_industrial,
    Code_2_5_matrix,
    Code39,
    Code39Extended,
    Code128A,
    Code128B,
    Code128C,
    Code93,
    Code93Extended,
    CodeMSI,
    CodePostNet,
    CodeCodabar,
    CodeEAN8,
    CodeEAN13,
    CodeUPC_A,
    CodeUPC_E0,
    CodeUPC_E1,
    CodeUPC_Supp2,
    CodeUPC_Supp5,
    CodeEAN128A,
    CodeEAN128B,
    CodeEAN128C,
};

constexpr int barCodeKindCount = 23;

// The stored number (0 to 22); nullopt-like failure for numbers outside the list.
Result<BarCodeKind> barCodeKindFromIndex(int index);
// "bcCode39Extended", ... as the template files and property grid name them.
QString barCodeKindName(BarCodeKind kind);
Result<BarCodeKind> barCodeKindFromName(const QString &name);

// What Zint is asked to encode for a kind and a text.
struct ZintInput
{
    int symbology = 0;
    int inputMode = 0;
    QByteArray data;
};
// Fails for an empty text; Zint itself judges the rest.
Result<ZintInput> zintInput(BarCodeKind kind, const QString &text);

} // namespace kvx::report
