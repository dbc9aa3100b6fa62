#include "common/report/barcodepainter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>
#include <QVarLengthArray>
#include <QtMath>

#include <zint.h>

#include <memory>

namespace kvx::report {

namespace {

struct SymbolDeleter
{
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

Result<Symbol> encode(const ZintInput &in, bool showText, float height)
{
    Symbol s(ZBarcode_Create());
    if (!s)
        return Result<Symbol>::failure(QStringLiteral("bar code: out of memory"));
    s->symbology = in.symbology;
    s->input_mode = in.inputMode;
    s->show_hrt = showText ? 1 : 0;
    s->height = height;
    const int rc = ZBarcode_Encode_and_Buffer_Vector(s.get(),
        reinterpret_cast<const unsigned char *>(in.data.constData()), int(in.data.size()), 0);
    if (rc >= ZINT_ERROR || !s->vector || s->vector->width <= 0 || s->vector->height <= 0) {
        QString reason = QString::fromUtf8(s->errtxt);
        if (reason.isEmpty())
            reason = QStringLiteral("cannot encode");
        return Result<Symbol>::failure(QStringLiteral("bar code: %1").arg(reason));
    }
    return Result<Symbol>(std::move(s));
}

int quarterTurns(int rotation)
{
    return ((qRound(rotation / 90.0) % 4) + 4) % 4;
}

// The bar height at which a symbol of `width`, scaled to the frame's width, fills the
// frame's height.
float fittedHeight(const BarCodeCache::HeightModel &m, double width, QSizeF frame)
{
    const double scale = frame.width() / width;
    const double wanted = (frame.height() / scale - m.extra) / m.perHeight;
    return float(qMax(1.0, wanted));
}

// Whether a symbol encoded at `height` is drawn as the model says (Zint works in
// floats, so the comparison allows for their rounding).
bool follows(const BarCodeCache::HeightModel &m, const zint_vector &v, float height)
{
    const double expected = m.extra + m.perHeight * height;
    return qAbs(v.height - expected) <= 1e-4 * qMax(1.0, expected);
}

// Encodes so that the symbol, scaled to the frame's width, fills the frame's height
// as far as the symbology lets its bar height change: two probes give the height
// per bar height. A learnt model (from a cache) spares the probes; a symbol that
// does not follow it is fitted with the probes after all, so either way the result
// is the same.
Result<Symbol> encodeToFit(
    const ZintInput &in, bool showText, QSizeF frame, BarCodeCache::HeightModel *model)
{
    if (model && model->perHeight > 0) {
        const float guess = fittedHeight(*model, model->width, frame);
        auto s = encode(in, showText, guess);
        if (s && follows(*model, *s.value()->vector, guess)) {
            const double width = s.value()->vector->width;
            const float height = fittedHeight(*model, width, frame);
            if (height == guess) {
                model->width = width;
                return s;
            }
            auto again = encode(in, showText, height);
            if (again && again.value()->vector->width == width
                && follows(*model, *again.value()->vector, height)) {
                model->width = width;
                return again;
            }
        }
    }
    constexpr float probe = 50;
    auto low = encode(in, showText, probe);
    if (!low)
        return low;
    auto high = encode(in, showText, 2 * probe);
    if (!high)
        return high;
    const double w0 = low.value()->vector->width;
    const double h0 = low.value()->vector->height;
    const double perHeight = (high.value()->vector->height - h0) / probe;
    if (perHeight <= 0)
        return low; // fixed-height symbology
    BarCodeCache::HeightModel learnt;
    learnt.extra = h0 - probe * perHeight; // readable text, guards, borders
    learnt.perHeight = perHeight;
    learnt.width = w0;
    const float height = fittedHeight(learnt, w0, frame);
    auto fitted = encode(in, showText, height);
    // Learnt only from a symbology that grows as the model says, at one width.
    if (model && fitted && high.value()->vector->width == w0 && fitted.value()->vector->width == w0
        && follows(learnt, *fitted.value()->vector, height))
        *model = learnt;
    return fitted;
}

QColor zintColour(int code, const QColor &foreground)
{
    switch (code) {
    case 1:
        return Qt::cyan;
    case 2:
        return Qt::blue;
    case 3:
        return Qt::magenta;
    case 4:
        return Qt::red;
    case 5:
        return Qt::yellow;
    case 6:
        return Qt::green;
    case 7:
        return Qt::black;
    case 8:
        return Qt::white;
    default:
        return foreground;
    }
}

void paintSymbol(QPainter &p, const zint_vector &v, const QColor &colour)
{
    // Bars of one colour go to the device in one call: on a PDF every fill of its own
    // writes the brush and the matrix again.
    p.setPen(Qt::NoPen);
    QVarLengthArray<QRectF, 128> run;
    int runColour = 0;
    auto fillRun = [&] {
        if (run.isEmpty())
            return;
        p.setBrush(zintColour(runColour, colour));
        p.drawRects(run.constData(), int(run.size()));
        run.clear();
    };
    for (const zint_vector_rect *r = v.rectangles; r; r = r->next) {
        if (r->colour != runColour) {
            fillRun();
            runColour = r->colour;
        }
        run.append(QRectF(r->x, r->y, r->width, r->height));
    }
    fillRun();

    p.setBrush(colour);
    for (const zint_vector_hexagon *h = v.hexagons; h; h = h->next) {
        QPolygonF hex;
        const double radius = h->diameter / 2.0;
        for (int k = 0; k < 6; ++k) {
            const double a = qDegreesToRadians(90.0 + 60.0 * k + h->rotation);
            hex << QPointF(h->x + radius * qCos(a), h->y + radius * qSin(a));
        }
        p.drawPolygon(hex);
    }

    for (const zint_vector_circle *c = v.circles; c; c = c->next) {
        const QColor cc = c->colour ? QColor(Qt::white) : colour;
        const double radius = c->diameter / 2.0;
        if (c->width > 0) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(cc, c->width));
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(cc);
        }
        p.drawEllipse(QPointF(c->x, c->y), radius, radius);
    }

    p.setPen(colour);
    p.setBrush(Qt::NoBrush);
    const int dpiY = p.device() ? p.device()->logicalDpiY() : 96;
    for (const zint_vector_string *s = v.strings; s; s = s->next) {
        QFont font(QStringLiteral("Sans Serif"));
        font.setStyleHint(QFont::SansSerif);
        // Zint gives the size in its own units, which are the painter's units here.
        font.setPointSizeF(s->fsize * 72.0 / dpiY);
        p.setFont(font);
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length);
        const QFontMetricsF fm(font, p.device());
        const double advance = fm.horizontalAdvance(text);
        double x = s->x;
        if (s->halign == 0)
            x -= advance / 2;
        else if (s->halign == 2)
            x -= advance;
        p.save();
        p.translate(s->x, s->y);
        p.rotate(s->rotation);
        p.translate(-s->x, -s->y);
        p.drawText(QPointF(x, s->y), text);
        p.restore();
    }
}

} // namespace

Status BarCodePainter::validate(const ReportBarCode &code)
{
    auto in = zintInput(code.type, code.text);
    if (!in)
        return Status::failure(QStringLiteral("bar code: %1").arg(in.error()));
    return encode(in.value(), code.showText, 50).status();
}

BarCodeCache::BarCodeCache(int capacity)
    : m_capacity(qMax(1, capacity))
{
}

BarCodeCache::~BarCodeCache() = default;

void BarCodeCache::clear()
{
    m_entries.clear();
    m_order.clear();
    m_models.clear();
}

const BarCodeCache::Entry *BarCodeCache::find(const Key &key) const
{
    const auto it = m_entries.constFind(key);
    return it == m_entries.cend() ? nullptr : &it.value();
}

const BarCodeCache::Entry &BarCodeCache::insert(const Key &key, Entry entry)
{
    while (m_order.size() >= m_capacity)
        m_entries.remove(m_order.takeFirst());
    m_order.append(key);
    return m_entries.insert(key, std::move(entry)).value();
}

Status BarCodePainter::draw(
    QPainter &painter, const QRectF &box, const ReportBarCode &code, BarCodeCache *cache)
{
    if (box.width() <= 0 || box.height() <= 0)
        return Status::success();
    const int turns = quarterTurns(code.rotation);
    const QSizeF frame = turns % 2 ? box.size().transposed() : box.size();

    const BarCodeCache::Key key { code.type, code.text, code.showText, frame };
    const BarCodeCache::Entry *found = cache ? cache->find(key) : nullptr;
    BarCodeCache::Entry fresh;
    if (!found) {
        Result<Symbol> symbol = Result<Symbol>::failure(QString());
        if (auto in = zintInput(code.type, code.text))
            symbol = encodeToFit(in.value(), code.showText, frame,
                cache
                    ? &cache
                           ->m_models[{ in.value().symbology, in.value().inputMode, code.showText }]
                    : nullptr);
        else
            symbol = Result<Symbol>::failure(QStringLiteral("bar code: %1").arg(in.error()));
        if (symbol)
            fresh.symbol = std::shared_ptr<const zint_symbol>(std::move(symbol.value()));
        else
            fresh.error = symbol.error();
        found = cache ? &cache->insert(key, std::move(fresh)) : &fresh;
    }

    painter.save();
    if (!found->symbol) {
        // A frame shows where the bar code should have been.
        painter.setPen(QPen(code.color, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.restore();
        return Status::failure(found->error);
    }

    const zint_vector &v = *found->symbol->vector;
    const double scale = qMin(frame.width() / v.width, frame.height() / v.height);
    painter.setClipRect(box, Qt::IntersectClip);
    painter.translate(box.center());
    painter.rotate(-90.0 * turns); // Qt turns clockwise on screen
    painter.translate(-frame.width() / 2, -frame.height() / 2);
    painter.scale(scale, scale);
    paintSymbol(painter, v, code.color);
    painter.restore();
    return Status::success();
}

} // namespace kvx::report
