#pragma once

#include "common/workbook/workbookreader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct zip;

namespace kvx::workbook {

// .xlsx (Office Open XML) workbooks: the zip through libzip, every part through
// QXmlStreamReader fed a piece at a time, so a part is never held whole and the unpacked
// bytes are counted as they inflate (the sizes the zip claims are not trusted).
class XlsxReader : public WorkbookReader
{
public:
    ~XlsxReader() override;

    static Result<std::unique_ptr<WorkbookReader>> openData(
        const QByteArray &data, const WorkbookLimits &limits);

    // A zip's first bytes (a local file header or an empty archive).
    static bool looksLike(const QByteArray &data);

    WorkbookKind kind() const override { return WorkbookKind::Xlsx; }
    QStringList sheetNames() const override { return m_sheetNames; }
    Result<SheetTable> readSheet(int index) override;

    // Whether a number format code shows a date or time (y, m, d or h outside quotes,
    // escapes and colour brackets).
    static bool isDateFormat(const QString &code);

private:
    XlsxReader() = default;
    Status readStructure();
    Status readSharedParts();

    QByteArray m_data;
    zip *m_zip = nullptr;
    WorkbookLimits m_limits;
    qint64 m_sharedBytes = 0; // unpacked bytes of the parts every sheet needs
    bool m_sharedRead = false;
    bool m_date1904 = false;
    QStringList m_sheetNames;
    QStringList m_sheetParts;
    QString m_sharedStringsPart;
    QString m_stylesPart;
    QStringList m_sharedStrings;
    std::vector<bool> m_dateStyles;
};

} // namespace kvx::workbook
