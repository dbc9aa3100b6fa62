// The floor of the batch print, as plain as it gets: every row of a voucher CSV drawn
// onto one page of a bare QPdfWriter at the resolution the report engine writes PDFs
// with: its fields at fixed places and the amount's digits in cells, in the font the
// vouchers print in. No template, no database, no report objects.
//
//     bench_batchfloor VOUCHERS.csv OUT.pdf
//
// Run by bench_batchvouchers.sh beside kvxctl, which times both.

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bench_batchfloor VOUCHERS.csv OUT.pdf\n");
        return 2;
    }
    QFile csv(args.at(1));
    if (!csv.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    QPdfWriter pdf(args.at(2));
    pdf.setResolution(1200);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    const double scale = 1200.0 / 96.0; // the vouchers' places are 96-per-inch pixels
    int pages = 0;
    (void)csv.readLine(); // the header
    while (!csv.atEnd()) {
        const QStringList fields = QString::fromUtf8(csv.readLine()).trimmed().split(u',');
        if (fields.size() < 2)
            continue;
        if (pages == 0) {
            if (!painter.begin(&pdf))
                return 1;
            painter.scale(scale, scale);
            painter.setFont(font);
        } else if (!pdf.newPage()) {
            return 1;
        }
        ++pages;
        for (int i = 0; i < fields.size(); ++i)
            painter.drawText(QRectF(96 + (i % 2) * 360, 60 + (i / 2) * 30, 276, 22),
                Qt::AlignLeft | Qt::AlignVCenter, fields.at(i));
        const QString amount = fields.value(7);
        for (int c = 0; c < amount.size(); ++c)
            painter.drawText(
                QRectF(560 + c * 25.45, 223, 25.45, 17), Qt::AlignCenter, amount.mid(c, 1));
    }
    if (pages == 0 || !painter.end())
        return 1;
    std::printf("%d\n", pages);
    return 0;
}
