/*
 * Translates the stored bar-code kinds to and from their numbers and names, and turns a kind plus
 * its text into the symbology, input mode and bytes that Zint is given. The name table and the
 * enum share one order, so an index serves for both. Most kinds fill one ZintInput in the switch,
 * while EAN and UPC numbers go through eanInput(), which checks, pads and chooses between the
 * plain and the checking symbology. Bad input comes back as a failed Result with a message.
 */
#include "common/report/barcodekind.h"

#include <zint.h>

#include <array>

namespace kvx::report {

namespace {

// Indexed by the enum's value, so the order must match BarCodeKind exactly. The array's size is
// fixed by barCodeKindCount; a missing name would leave a null pointer at the end.
const std::array<const char *, barCodeKindCount> kNames = {
    "bcCode_2_5_interleaved",
    "bcCode_2_5_industrial",
    "bcCode_2_5_matrix",
    "bcCode39",
    "bcCode39Extended",
    "bcCode128A",
    "bcCode128B",
    "bcCode128C",
    "bcCode93",
    "bcCode93Extended",
    "bcCodeMSI",
    "bcCodePostNet",
    "bcCodeCodabar",
    "bcCodeEAN8",
    "bcCodeEAN13",
    "bcCodeUPC_A",
    "bcCodeUPC_E0",
    "bcCodeUPC_E1",
    "bcCodeUPC_Supp2",
    "bcCodeUPC_Supp5",
    "bcCodeEAN128A",
    "bcCodeEAN128B",
    "bcCodeEAN128C",
};

// Accepts only ASCII 0 to 9, not other Unicode digits, so the later toLatin1() loses nothing. An
// empty text passes.
bool allDigits(const QString &text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// EAN/UPC numbers: shorter inputs are padded with leading zeros to `body` digits;
// a full number with its check digit goes to the checking variant, so a wrong check
// digit is reported instead of being silently replaced.
Result<ZintInput> eanInput(const QString &text, int body, int plain, int withCheck,
    const char *label, const QString &prefix = QString())
{
    if (!allDigits(text))
        return Result<ZintInput>::failure(
            QStringLiteral("%1 takes digits only").arg(QLatin1String(label)));
    if (text.size() > body + 1)
        return Result<ZintInput>::failure(
            QStringLiteral("%1 takes at most %2 digits").arg(QLatin1String(label)).arg(body + 1));
    ZintInput in;
    // For EAN-13 the body is 12: "12345" becomes "000000012345" and Zint adds the check digit,
    // while 13 digits go to the checking variant. EAN-8 uses the same two symbologies, so the
    // padded length is what tells Zint which one is meant.
    if (text.size() == body + 1) {
        in.symbology = withCheck;
        in.data = (prefix + text).toLatin1();
    } else {
        in.symbology = plain;
        // The prefix goes on after the padding, so that it stays the leading digit: UPC-E1 with
        // "1234" gives "1001234".
        in.data = (prefix + text.rightJustified(body, u'0')).toLatin1();
    }
    return in;
}

} // namespace

// The range check must come before the cast, as a cast alone would accept any number.
Result<BarCodeKind> barCodeKindFromIndex(int index)
{
    if (index < 0 || index >= barCodeKindCount)
        return Result<BarCodeKind>::failure(QStringLiteral("unknown bar-code type %1").arg(index));
    return static_cast<BarCodeKind>(index);
}

// A kind outside the enum's range gives an empty name instead of reading past the table.
QString barCodeKindName(BarCodeKind kind)
{
    const int i = static_cast<int>(kind);
    return i >= 0 && i < barCodeKindCount ? QLatin1String(kNames[i]) : QString();
}

Result<BarCodeKind> barCodeKindFromName(const QString &name)
{
    for (int i = 0; i < barCodeKindCount; ++i) {
        if (name.compare(QLatin1String(kNames[i]), Qt::CaseInsensitive) == 0)
            return static_cast<BarCodeKind>(i);
    }
    return Result<BarCodeKind>::failure(QStringLiteral("unknown bar-code type %1").arg(name));
}

Result<ZintInput> zintInput(BarCodeKind kind, const QString &text)
{
    if (text.isEmpty())
        return Result<ZintInput>::failure(QStringLiteral("no bar-code text"));

    ZintInput in;
    // The mode and the bytes belong together: UNICODE_MODE tells Zint that the data is UTF-8.
    // Cases that change one must keep it fitting the other.
    in.inputMode = UNICODE_MODE;
    in.data = text.toUtf8();
    switch (kind) {
    case BarCodeKind::Code_2_5_interleaved:
        in.symbology = BARCODE_C25INTER;
        break;
    case BarCodeKind::Code_2_5_industrial:
        in.symbology = BARCODE_C25IND;
        break;
    case BarCodeKind::Code_2_5_matrix:
        in.symbology = BARCODE_C25STANDARD;
        break;
    case BarCodeKind::Code39:
        in.symbology = BARCODE_CODE39;
        break;
    case BarCodeKind::Code39Extended:
        in.symbology = BARCODE_EXCODE39;
        break;
    // Zint picks the code sets of Code 128 itself; digits come out in set C.
    case BarCodeKind::Code128A:
    // Sets A and C share one symbology, so choosing either gives the same symbol for the same
    // text.
    case BarCodeKind::Code128C:
        in.symbology = BARCODE_CODE128;
        break;
    case BarCodeKind::Code128B:
        in.symbology = BARCODE_CODE128B;
        break;
    // Zint's Code 93 covers full ASCII already.
    case BarCodeKind::Code93:
    case BarCodeKind::Code93Extended:
        in.symbology = BARCODE_CODE93;
        break;
    case BarCodeKind::CodeMSI:
        in.symbology = BARCODE_MSI_PLESSEY;
        break;
    case BarCodeKind::CodePostNet:
        in.symbology = BARCODE_POSTNET;
        break;
    case BarCodeKind::CodeCodabar: {
        in.symbology = BARCODE_CODABAR;
        // Codabar needs start and stop characters; plain numbers get A ... A.
        const QChar first = text.front().toUpper();
        // "12345" is sent as "A12345A". A text that already begins with A to D, in either case, is
        // passed on unchanged, so it has to bring its own stop character.
        if (first < u'A' || first > u'D')
            in.data = (QStringLiteral("A") + text + QStringLiteral("A")).toUtf8();
        break;
    }
    case BarCodeKind::CodeEAN8:
        return eanInput(text, 7, BARCODE_EANX, BARCODE_EANX_CHK, "EAN-8");
    case BarCodeKind::CodeEAN13:
        return eanInput(text, 12, BARCODE_EANX, BARCODE_EANX_CHK, "EAN-13");
    case BarCodeKind::CodeUPC_A:
        return eanInput(text, 11, BARCODE_UPCA, BARCODE_UPCA_CHK, "UPC-A");
    case BarCodeKind::CodeUPC_E0:
        // Both UPC-E kinds differ only in this prefix, the number system digit; the user's text
        // has up to 6 digits, or 7 with the check digit.
        return eanInput(text, 6, BARCODE_UPCE, BARCODE_UPCE_CHK, "UPC-E", QStringLiteral("0"));
    case BarCodeKind::CodeUPC_E1:
        return eanInput(text, 6, BARCODE_UPCE, BARCODE_UPCE_CHK, "UPC-E", QStringLiteral("1"));
    case BarCodeKind::CodeUPC_Supp2:
    case BarCodeKind::CodeUPC_Supp5: {
        const int digits = kind == BarCodeKind::CodeUPC_Supp2 ? 2 : 5;
        if (!allDigits(text) || text.size() > digits)
            return Result<ZintInput>::failure(
                QStringLiteral("the add-on takes at most %1 digits").arg(digits));
        in.symbology = BARCODE_EANX;
        in.inputMode = DATA_MODE;
        // Zint tells the add-ons from other EAN symbols by length, so the padding also selects the
        // symbol: "7" becomes "07" for the two-digit kind and "00007" for the five-digit one.
        in.data = text.rightJustified(digits, u'0').toLatin1();
        break;
    }
    case BarCodeKind::CodeEAN128A:
    case BarCodeKind::CodeEAN128B:
    case BarCodeKind::CodeEAN128C:
        // GS1 data carries its application identifiers in brackets; a text without
        // them cannot be GS1-128 and is drawn as plain Code 128.
        if (text.startsWith(u'[')) {
            in.symbology = BARCODE_GS1_128;
            in.inputMode = GS1_MODE;
        } else if (text.startsWith(u'(')) {
            in.symbology = BARCODE_GS1_128;
            // GS1PARENS_MODE makes Zint read round brackets as the identifier marks, as in "(01)";
            // without it GS1 mode expects square ones.
            in.inputMode = GS1_MODE | GS1PARENS_MODE;
        } else {
            // The input mode stays UNICODE_MODE here, since GS1 rules would reject a text without
            // identifiers.
            in.symbology = BARCODE_CODE128;
        }
        break;
    }
    return in;
}

} // namespace kvx::report
