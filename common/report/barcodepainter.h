#pragma once

#include "common/core/result.h"
#include "common/report/reportobject.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

class QPainter;
struct zint_symbol;

namespace kvx::report {

// Symbols encoded during one job, so that a bar code repeated on many pages (a
// fixed code on a template, a batch number) is encoded once. Bounded, as a Zint
// symbol holds some 30 KiB: past its capacity the oldest symbol goes first.
class BarCodeCache
{
public:
    explicit BarCodeCache(int capacity = 16);
    ~BarCodeCache();
    BarCodeCache(const BarCodeCache &) = delete;
    BarCodeCache &operator=(const BarCodeCache &) = delete;

    void clear();
    int size() const { return int(m_entries.size()); }
    int capacity() const { return m_capacity; }

    // How a symbology's drawing grows with its bar height, learnt from the first
    // symbol fitted: height = extra + perHeight * bar height, the width staying as it
    // is. With it a new text of the same symbology is fitted with one encoding
    // instead of three (two probes and the fitted one).
    struct HeightModel
    {
        double extra = 0;
        double perHeight = 0; // 0: not learnt
        double width = 0; // of the last symbol fitted, the guess for the next
    };

private:
    friend class BarCodePainter;
    struct Key
    {
        BarCodeKind type;
        QString text;
        bool showText;
        QSizeF frame; // after rotation
        bool operator==(const Key &) const = default;
        friend size_t qHash(const Key &k, size_t seed = 0)
        {
            return qHashMulti(
                seed, int(k.type), k.text, k.showText, k.frame.width(), k.frame.height());
        }
    };
    // An encoded symbol, or the reason Zint refused the data.
    struct Entry
    {
        std::shared_ptr<const zint_symbol> symbol;
        QString error;
    };
    const Entry *find(const Key &key) const;
    const Entry &insert(const Key &key, Entry entry);

    // One height model per symbology, input mode and readable text.
    struct FitKey
    {
        int symbology;
        int inputMode;
        bool showText;
        bool operator==(const FitKey &) const = default;
        friend size_t qHash(const FitKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.symbology, k.inputMode, k.showText);
        }
    };
    int m_capacity;
    QHash<Key, Entry> m_entries;
    QList<Key> m_order; // oldest first
    QHash<FitKey, HeightModel> m_models;
};

// Draws bar codes from Zint's vector output. The symbol fills the box: bars as wide
// as the box allows and as high as is left beside the readable text. Rotation turns
// the whole symbol counter-clockwise, so at 90 the readable text lies on the right.
class BarCodePainter
{
public:
    // Draws into `box` (in the painter's current units). Data Zint refuses draws a
    // thin frame instead and returns the reason. With a cache, symbols drawn before
    // in the same size are not encoded again.
    static Status draw(QPainter &painter, const QRectF &box, const ReportBarCode &code,
        BarCodeCache *cache = nullptr);

    // Checks that the text encodes, without drawing.
    static Status validate(const ReportBarCode &code);
};

} // namespace kvx::report
