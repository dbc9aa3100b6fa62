/*
 * Paints the program's pictures in code and returns them as images, writing no file itself. Small
 * helpers supply the filled canvas, the font and the vertical gradient, and each picture is
 * painted on top of them in fixed pixel positions. shippedPictures() pairs the finished pictures
 * with relative paths, while the two form backgrounds and the category picture are handed out one
 * at a time. The order of painting counts throughout, since later strokes cover earlier ones.
 */
#include "resources/artwork.h"

#include "app/schema.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kvx::artwork {

namespace {

const QColor kBlue(31, 111, 168);
const QColor kDeepBlue(12, 90, 138);
const QColor kLightBlue(214, 230, 243);
const QColor kPaper(250, 247, 236);

QFont font(int pixelSize, bool bold = false)
{
    QFont f(QStringLiteral("WenQuanYi Zen Hei"));
    // Sizes are in pixels, not points, so the text keeps its proportion to the picture whatever
    // the resolution of the device.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// A new QImage has undefined pixels, so it is filled at once. The format has no transparency,
// which means corners left outside a rounded shape show this fill colour.
QImage canvas(int w, int h, const QColor &fill)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

void gradient(QPainter &p, const QRect &r, const QColor &top, const QColor &bottom)
{
    // Both ends lie on the left edge, so the colour changes only from top to bottom and is the
    // same across a row.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

// A rounded plate with an emblem letter: the function tiles and group buttons.
QImage plate(int w, int h, const QColor &color, const QString &glyph, const QString &caption)
{
    QImage img = canvas(w, h, Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Without a caption a 64 by 64 tile gets a body of 52 by 56. With one, the body ends at h -
    // 26, two pixels above the caption's box.
    const QRect body(6, 4, w - 12, h - (caption.isEmpty() ? 8 : 30));
    QPainterPath path;
    path.addRoundedRect(body, 12, 12);
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0, color.lighter(135));
    g.setColorAt(1, color);
    p.fillPath(path, g);
    p.setPen(QPen(color.darker(130), 1.5));
    p.drawPath(path);
    p.setPen(Qt::white);
    // The letter is half the shorter side of the body: 26 pixels on a 64 by 64 tile, 48 on a 114
    // by 104 one. Multiplying before dividing keeps the integer result exact to the pixel.
    p.setFont(font(std::min(body.height(), body.width()) * 5 / 10, true));
    p.drawText(body, Qt::AlignCenter, glyph);
    if (!caption.isEmpty()) {
        p.setPen(kDeepBlue);
        p.setFont(font(14));
        p.drawText(QRect(0, h - 24, w, 22), Qt::AlignCenter, caption);
    }
    return img;
}

QImage banner()
{
    QImage img = canvas(1600, 129, kBlue);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    gradient(p, img.rect(), QColor(58, 146, 204), kDeepBlue);
    p.setPen(Qt::NoPen);
    // The circles shrink and grow more opaque to the right, from radius 120 and alpha 18 to radius
    // 70 and alpha 38, alternating between two heights. The leftmost edge is at x = 980, clear of
    // the text boxes, which end at 940 and 944.
    for (int i = 0; i < 6; ++i) {
        p.setBrush(QColor(255, 255, 255, 18 + i * 4));
        p.drawEllipse(QPoint(1100 + i * 90, 30 + (i % 2) * 60), 120 - i * 10, 120 - i * 10);
    }
    p.setPen(Qt::white);
    p.setFont(font(40, true));
    p.drawText(QRect(40, 18, 900, 60), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Karvex2009 票据打印系统"));
    p.setFont(font(18));
    p.setPen(QColor(220, 236, 248));
    p.drawText(QRect(44, 78, 900, 34), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("支票 · 进账单 · 转账凭证 · 电汇凭证 · 快递单"));
    return img;
}

// exitButton() cuts its background out of this picture, so a change of height or gradient here has
// to be followed there.
QImage bottomBar()
{
    QImage img = canvas(1600, 68, kBlue);
    QPainter p(&img);
    gradient(p, img.rect(), QColor(40, 124, 184), kDeepBlue);
    p.setPen(QColor(255, 255, 255, 70));
    p.drawLine(0, 0, 1600, 0);
    return img;
}

// Both states have the same size and frame and differ only in the gradient, orange when hot and
// blue otherwise, so one can replace the other without a shift.
QImage shortcutPicture(bool hot)
{
    QImage img = canvas(120, 29, kBlue);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    gradient(p, img.rect(), hot ? QColor(255, 170, 60) : QColor(70, 150, 210),
        hot ? QColor(214, 110, 20) : QColor(22, 96, 150));
    p.setPen(QColor(255, 255, 255, 90));
    // The half-pixel offset puts the one-pixel line on pixel centres, so the frame fills the
    // outermost pixels of the 120 by 29 picture instead of blurring over two.
    p.drawRoundedRect(QRectF(0.5, 0.5, 119, 28), 5, 5);
    return img;
}

// The placeholder scales with its size: the caption is a fifth of the height, so 16 pixels at
// height 80 and 20 at height 104.
QImage noPicture(int w, int h)
{
    QImage img = canvas(w, h, QColor(244, 246, 248));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(170, 180, 190), 2, Qt::DashLine));
    p.drawRoundedRect(QRectF(4, 4, w - 8, h - 8), 8, 8);
    p.setPen(QColor(150, 160, 170));
    p.setFont(font(h / 5));
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("票据"));
    return img;
}

// A round power button on the bottom bar's own gradient, small enough to stay clear
// of the date label at (852, 13) on a 1024 pixel wide screen.
QImage exitButton()
{
    // Works out to 14, so rows 14 to 53 of the 68 are cut out. The left edge serves for any
    // horizontal position because the gradient does not vary across the bar, and the light line in
    // row 0 is not included.
    const int top = (68 - 44) / 2 + 2; // where the button's picture sits on the bar
    QImage img = bottomBar().copy(0, top, 40, 40);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 160), 1.5));
    p.setBrush(QColor(200, 60, 50));
    p.drawEllipse(QRectF(2, 2, 36, 36));
    QPen symbol(Qt::white, 3, Qt::SolidLine, Qt::RoundCap);
    p.setPen(symbol);
    p.setBrush(Qt::NoBrush);
    // The power sign: an open ring and a bar through its gap.
    p.drawArc(QRectF(11, 12, 18, 18), 120 * 16, -240 * 16);
    p.drawLine(QPointF(20, 9), QPointF(20, 20));
    return img;
}

QImage aboutPicture()
{
    QImage img = canvas(360, 160, kBlue);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    gradient(p, img.rect(), QColor(58, 146, 204), kDeepBlue);
    p.setPen(Qt::white);
    p.setFont(font(30, true));
    p.drawText(QRect(0, 30, 360, 50), Qt::AlignCenter, QStringLiteral("Karvex2009"));
    p.setFont(font(18));
    p.drawText(QRect(0, 90, 360, 40), Qt::AlignCenter, QStringLiteral("简易版 票据打印系统"));
    return img;
}

// A ruled form on tinted paper: a title, a grid of labelled boxes.
struct FormBox
{
    // In pixels of the form image; neighbouring boxes may share an edge.
    QRect rect;
    // May be empty, in which case only the frame is drawn.
    QString label;
};

// Draws the frame, the title with its double rule and then the boxes. The painter ends when the
// function returns, which lets the caller open its own on the same image afterwards.
void drawForm(QImage &img, const QString &title, const QColor &ink, const QList<FormBox> &boxes)
{
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 2));
    p.drawRect(QRectF(8, 8, img.width() - 16, img.height() - 16));
    p.setFont(font(24, true));
    p.drawText(QRect(0, 14, img.width(), 34), Qt::AlignCenter, title);
    p.setPen(QPen(ink, 1));
    // Both rules are 220 pixels long and centred, whatever the width of the form.
    p.drawLine(img.width() / 2 - 110, 50, img.width() / 2 + 110, 50);
    p.drawLine(img.width() / 2 - 110, 53, img.width() / 2 + 110, 53);
    p.setFont(font(13));
    for (const FormBox &b : boxes) {
        p.drawRect(b.rect);
        // The label is held to 120 pixels at the left, leaving the rest of the box free for the
        // value.
        if (!b.label.isEmpty())
            p.drawText(QRect(b.rect.left() + 4, b.rect.top(), 120, b.rect.height()),
                Qt::AlignLeft | Qt::AlignVCenter, b.label);
    }
}

// Draws one cell for each caption, with the caption in the 16 pixels above it, so the caller must
// leave that strip free. The list must not be empty, because its size is the divisor.
void drawPlaceValues(QImage &img, const QRect &cells, const QStringList &places, const QColor &ink)
{
    QPainter p(&img);
    p.setPen(QPen(ink, 1));
    p.setFont(font(11));
    // Integer division: 280 pixels over 11 places give 25 each, so the cells cover 275 and the
    // last 5 pixels stay blank.
    const int w = cells.width() / int(places.size());
    for (int i = 0; i < places.size(); ++i) {
        const QRect c(cells.left() + i * w, cells.top(), w, cells.height());
        p.drawRect(c);
        p.drawText(QRect(c.left(), c.top() - 16, w, 16), Qt::AlignCenter, places[i]);
    }
}

} // namespace

// The place-value captions of the amount boxes of both sample forms, 亿 down to 分.
static QStringList amountPlaces()
{
    // Eleven entries, hence eleven cells. Three of the captions occur twice, once above and once
    // below 万, so position and not text tells them apart.
    return { QStringLiteral("亿"), QStringLiteral("千"), QStringLiteral("百"), QStringLiteral("十"),
        QStringLiteral("万"), QStringLiteral("千"), QStringLiteral("百"), QStringLiteral("十"),
        QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分") };
}

QImage transferVoucherBackground()
{
    QImage img = canvas(VoucherWidth, VoucherHeight, kPaper);
    const QColor ink(30, 110, 70);
    // The upper boxes meet edge to edge, with rows at 96, 126 and 156. The amount row starts at
    // 206, not 186, because the captions of the cells beside it need the strip from 190 to 206.
    drawForm(img, QStringLiteral("银行转账凭证"), ink,
        { { QRect(20, 96, 360, 30), QStringLiteral("付款人") },
            { QRect(380, 96, 360, 30), QStringLiteral("收款人") },
            { QRect(20, 126, 360, 30), QStringLiteral("账号") },
            { QRect(380, 126, 360, 30), QStringLiteral("账号") },
            { QRect(20, 156, 360, 30), QStringLiteral("开户银行") },
            { QRect(380, 156, 360, 30), QStringLiteral("开户银行") },
            { QRect(20, 206, 420, 34), QStringLiteral("金额(大写)") },
            { QRect(20, 240, 720, 30), QStringLiteral("Amount") },
            { QRect(20, 270, 720, 30), QStringLiteral("用途") } });
    drawPlaceValues(img, QRect(460, 206, 280, 34), amountPlaces(), ink);
    QPainter p(&img);
    p.setPen(ink);
    p.setFont(font(13));
    p.drawText(QRect(20, 62, 60, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("日期"));
    p.drawText(QRect(520, 62, 60, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("No."));
    p.drawText(QRect(20, 306, 720, 24), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("会计：            复核：            记账：            制单："));
    return img;
}

QImage chequeBackground()
{
    QImage img = canvas(ChequeWidth, ChequeHeight, QColor(236, 244, 250));
    const QColor ink(40, 70, 150);
    {
        // A light guilloche so the paper reads as a security form.
        QPainter p(&img);
        // The enclosing braces end this painter before drawForm() opens another, since an image
        // can have only one active painter at a time.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(200, 218, 236), 1));
        // The radii grow from 60 by 28 to 411 by 184, so the outer rings run past the left and top
        // edges and are clipped. Being drawn first, they lie beneath the form's lines.
        for (int i = 0; i < 40; ++i)
            p.drawEllipse(QPointF(360, 150), 60 + i * 9, 28 + i * 4);
    }
    drawForm(img, QStringLiteral("转 账 支 票"), ink,
        { { QRect(20, 90, 680, 28), QStringLiteral("收款人") },
            { QRect(20, 136, 380, 34), QStringLiteral("人民币(大写)") },
            { QRect(20, 176, 680, 30), QStringLiteral("In words") },
            { QRect(20, 212, 680, 30), QStringLiteral("用途") } });
    // The captions take the strip from 120 to 136, just under the payee box that ends at 118.
    drawPlaceValues(img, QRect(420, 136, 280, 34), amountPlaces(), ink);
    QPainter p(&img);
    p.setPen(ink);
    p.setFont(font(13));
    p.drawText(QRect(20, 62, 80, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("出票日期"));
    p.drawText(
        QRect(500, 62, 80, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("支票号码"));
    p.drawText(QRect(20, 248, 680, 24), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("本支票付款期限十天            出票人签章"));
    return img;
}

// Uses the first character of the name as emblem; an empty name gives a plate without a letter.
// The size equals that of the placeholder image/pjlb/no.bmp.
QImage categoryPicture(const QString &name)
{
    return plate(114, 104, QColor(230, 150, 40), name.left(1), QString());
}

// Returns every picture with its relative path, painted afresh on each call. The fixed pictures
// come first, then the group buttons, the module tiles and the shortcut pictures.
QList<QPair<QString, QImage>> shippedPictures()
{
    QList<QPair<QString, QImage>> list;
    list.append({ QStringLiteral("image/bom/no.bmp"), noPicture(120, 80) });
    list.append({ QStringLiteral("image/pjlb/no.bmp"), noPicture(114, 104) });
    list.append({ QStringLiteral("image/main/banner.bmp"), banner() });
    list.append({ QStringLiteral("image/main/bottom.bmp"), bottomBar() });
    list.append({ QStringLiteral("image/main/RzBmpButton5.bmp"), exitButton() });
    list.append({ QStringLiteral("image/main/about.bmp"), aboutPicture() });
    // Each pair is a file name without its extension and the caption painted on the button.
    const QList<QPair<QString, QString>> groups { { QStringLiteral("rbmpbtnprint"),
                                                      QStringLiteral("票据打印") },
        { QStringLiteral("rzbmppjgl"), QStringLiteral("票据管理") },
        { QStringLiteral("RzBmpButton1"), QStringLiteral("系统管理") },
        { QStringLiteral("RzBmpButton4"), QStringLiteral("帐套管理") } };
    // Matched to the groups by index, so a further group needs a further colour. The module tiles
    // below use the same four.
    const QList<QColor> colors { QColor(31, 111, 168), QColor(46, 140, 90), QColor(120, 80, 160),
        QColor(200, 110, 40) };
    for (int i = 0; i < groups.size(); ++i) {
        QImage img = canvas(229, 76, kLightBlue);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(6, 6, 217, 64), 10, 10);
        p.fillPath(path, Qt::white);
        p.setPen(QPen(colors[i], 2));
        p.drawPath(path);
        p.setBrush(colors[i]);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRect(18, 16, 44, 44));
        p.setPen(Qt::white);
        p.setFont(font(22, true));
        // The emblem is the first character of the caption, centred in the same square as the
        // circle behind it.
        p.drawText(QRect(18, 16, 44, 44), Qt::AlignCenter, groups[i].second.left(1));
        p.setPen(colors[i].darker(120));
        p.setFont(font(22, true));
        p.drawText(QRect(74, 6, 150, 64), Qt::AlignLeft | Qt::AlignVCenter, groups[i].second);
        // Painting is finished before the image is copied into the list; otherwise the painter
        // would stay active on it until the end of the loop body.
        p.end();
        list.append(
            { QStringLiteral("image/main/") + groups[i].first + QStringLiteral(".bmp"), img });
    }
    for (const ModuleInfo &m : schema::modules()) {
        // The third character of the module number picks the colour: 2, 4 and 6 take colours 1, 2
        // and 3. Any other digit takes colour 0, as does a missing or non-numeric character, which
        // converts to 0.
        const int g = m.number.mid(2, 1).toInt();
        const QColor c = g == 2 ? colors[1] : g == 4 ? colors[2] : g == 6 ? colors[3] : colors[0];
        // The path is built from category and number, so two modules sharing both would produce
        // the same path twice.
        list.append({ QStringLiteral("image/") + m.category + QLatin1Char('/') + m.number
                + QStringLiteral(".bmp"),
            plate(64, 64, c, m.caption.left(1), QString()) });
    }
    for (int n = 1; n <= 8; ++n) {
        // For n = 3 this pair gives image/bom/3.bmp for the normal state and image/bom/31.bmp for
        // the hot one. The second name is joined from two pieces because "%11.bmp" would be read
        // as place marker 11.
        list.append({ QStringLiteral("image/bom/%1.bmp").arg(n), shortcutPicture(false) });
        list.append({ QStringLiteral("image/bom/%1").arg(n) + QStringLiteral("1.bmp"),
            shortcutPicture(true) });
    }
    return list;
}

} // namespace kvx::artwork
