#pragma once

#include "app/paths.h"
#include "common/ini/inifile.h"

#include <QString>

namespace kvx {

// The local settings files in Ini/: one per template (FileName + ".ini"), the master
// data column widths and conf.ini. Missing files or keys read as the defaults below;
// writes create the file.
class LocalSettings
{
public:
    explicit LocalSettings(const Paths &paths)
        : m_paths(paths)
    {
    }

    // "Ini/t12.ini" for the template whose FileName is "t12".
    QString templateFile(const QString &fileName) const;
    QString columnWidthsFile() const { return m_paths.file(QStringLiteral("Ini/zlgl_cwidth.ini")); }
    QString confFile() const { return m_paths.file(QStringLiteral("Ini/conf.ini")); }

    IniFile templateSettings(const QString &fileName) const
    {
        return IniFile(templateFile(fileName));
    }

    // Master data grid: a column's width (default 60).
    int columnWidth(const QString &table, const QString &column) const;
    bool setColumnWidth(const QString &table, const QString &column, int width);

    // conf.ini [Dr] Path: the folder of the last template import.
    QString lastImportFolder() const;
    bool setLastImportFolder(const QString &folder);

    // conf.ini [Print] MinFontSize: the smallest point size the fitting rule may shrink a
    // text to before the check before printing lists it. Missing or out of range: 6.
    static constexpr int kDefaultMinFontSize = 6;
    static constexpr int kMinFontSizeLow = 1;
    static constexpr int kMinFontSizeHigh = 72;
    int minFontSize() const;
    // False, with nothing written, for a size outside 1..72.
    bool setMinFontSize(int points);

    // conf.ini [Design] Grid / SnapToGrid: the designer's millimetre grid, shown and
    // snapped to; both off when never set.
    struct DesignGrid
    {
        bool visible = false;
        bool snap = false;
    };
    DesignGrid designGrid() const;
    bool setDesignGrid(const DesignGrid &grid);

private:
    Paths m_paths;
};

// Section "bz" of a template's settings: currency signs and the amount wordings shown.
struct CurrencySettings
{
    QString smallSign = QStringLiteral("￥"); // smallbizhong
    QString bigSign; // bigbizhong
    bool showBigWrite = true; // showbigwrite
    bool showLetter = false; // showletter

    static CurrencySettings read(const IniFile &ini);
    bool write(IniFile &ini) const;
};

// Section "lt": the template's own shifts in mm, kept as typed.
struct TemplateShift
{
    QString left = QStringLiteral("0"); // l
    QString top = QStringLiteral("0"); // t

    static TemplateShift read(const IniFile &ini);
    bool write(IniFile &ini) const;
};

// Section "gs": the company-data row linked to the template.
struct CompanyLink
{
    QString rowId = QStringLiteral("-1"); // yzgsid
    bool cancelled = false; // qxgl: the link is cancelled

    static CompanyLink read(const IniFile &ini);
    bool write(IniFile &ini) const;
};

// Section "exceldr": defaults of the credit-voucher import.
struct ExcelImportDefaults
{
    QString fkr, fkrzh, fkrbank, yt, drpath;
    int r1 = 6;
    int r2 = 30;

    static ExcelImportDefaults read(const IniFile &ini);
    bool write(IniFile &ini) const;
};

} // namespace kvx
