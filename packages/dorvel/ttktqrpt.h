#pragma once

// TTTktQRpt: the print form of a bill. A host derives one per bill kind, loads the
// bill in UpdatePrint and lays its pages out on QuickRep(); the bill window previews
// it. Positions are in millimetres inside the page margins.

#include <Dorvel/dorvel_export.h>
#include <Dorvel/foundation/ttbas.h>

#include <QRectF>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <memory>

namespace dorvel {

class TQuickRepPrivate;

class DORVEL_EXPORT TQuickRep
{
public:
    TQuickRep();
    ~TQuickRep();
    TQuickRep(const TQuickRep &) = delete;
    TQuickRep &operator=(const TQuickRep &) = delete;

    // A4 portrait in millimetres with 10 mm margins, one column, first-page header and
    // last-page footer, printed even when empty, one copy.
    bool portrait = true;
    double leftMargin = 10;
    double topMargin = 10;
    double rightMargin = 10;
    double bottomMargin = 10;
    int columns = 1;
    bool hasFirstPageHeader = true;
    bool hasLastPageFooter = true;
    bool printIfEmpty = true;
    int copies = 1;
    QString title;
    // Where the preview prints: the printer's name (empty: the default one) and, for
    // the PDF printer, its file.
    QString printerName;
    QString outputFile;

    // Starts a new page; the text and line calls below draw on the last page (a first
    // page is started when there is none).
    void NewPage();
    int PageCount() const;
    void Clear();
    void AddText(const QRectF &mm, const QString &text, double pointSize = 10,
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false);
    void AddLine(double x1, double y1, double x2, double y2, double widthMm = 0.3);
    void AddFrame(const QRectF &mm, double widthMm = 0.3);
    // The texts laid out, page by page in drawing order.
    QStringList Texts() const;

    // Modal preview with printing from it; false with the reason when it could not
    // be shown.
    bool Preview(QWidget *parent = nullptr, QString *why = nullptr);
    // Writes the pages to a PDF file through the same page writer as printing.
    bool ExportPdf(const QString &path, QString *why = nullptr) const;

private:
    std::unique_ptr<TQuickRepPrivate> d;
};

class DORVEL_EXPORT TTTktQRpt : public TTBas
{
    Q_OBJECT
public:
    explicit TTTktQRpt(QWidget *parent = nullptr);
    ~TTTktQRpt() override;

    TQuickRep *QuickRep() const;
    // The print query on the package connection.
    QSqlQuery &AQeyPrint();

    // Loads the bill of the serial and lays out its pages; empty here.
    virtual void UpdatePrint(const QString &ticketSerial);

private:
    std::unique_ptr<TQuickRep> m_quickRep;
    QSqlQuery m_print;
};

} // namespace dorvel
