/*
 * Reads and writes the small ini files that hold per-template and per-machine choices.
 * LocalSettings builds the file paths and makes an IniFile for each call, keeping no values in
 * between. The structs after it work on an IniFile supplied by the caller, so several of them can
 * share one template's file. Each read() starts from a default object and passes its fields as
 * fallbacks, and each write() reports whether all its keys were written.
 */
#include "app/localsettings.h"

namespace kvx {

QString LocalSettings::templateFile(const QString &fileName) const
{
    return m_paths.file(QStringLiteral("Ini/") + fileName + QStringLiteral(".ini"));
}

int LocalSettings::columnWidth(const QString &table, const QString &column) const
{
    // The table name serves as the section and the column name as the key, so equal column names
    // in different tables keep separate widths.
    return IniFile(columnWidthsFile()).readInteger(table, column, 60);
}

bool LocalSettings::setColumnWidth(const QString &table, const QString &column, int width)
{
    IniFile ini(columnWidthsFile());
    return ini.writeInteger(table, column, width);
}

QString LocalSettings::lastImportFolder() const
{
    return IniFile(confFile()).readString(QStringLiteral("Dr"), QStringLiteral("Path"));
}

bool LocalSettings::setLastImportFolder(const QString &folder)
{
    IniFile ini(confFile());
    return ini.writeString(QStringLiteral("Dr"), QStringLiteral("Path"), folder);
}

int LocalSettings::minFontSize() const
{
    const int points = IniFile(confFile())
                           .readInteger(QStringLiteral("Print"), QStringLiteral("MinFontSize"),
                               kDefaultMinFontSize);
    // A value edited by hand may lie outside the limits. It falls back to the default instead of
    // the nearest limit: 0 and 100 both give 6, while 72 is kept.
    return points >= kMinFontSizeLow && points <= kMinFontSizeHigh ? points : kDefaultMinFontSize;
}

bool LocalSettings::setMinFontSize(int points)
{
    // Refused before the file is opened, so the stored size stays as it was.
    if (points < kMinFontSizeLow || points > kMinFontSizeHigh)
        return false;
    IniFile ini(confFile());
    return ini.writeInteger(QStringLiteral("Print"), QStringLiteral("MinFontSize"), points);
}

LocalSettings::DesignGrid LocalSettings::designGrid() const
{
    const IniFile ini(confFile());
    const QString s = QStringLiteral("Design");
    return { ini.readBool(s, QStringLiteral("Grid"), false),
        ini.readBool(s, QStringLiteral("SnapToGrid"), false) };
}

bool LocalSettings::setDesignGrid(const DesignGrid &grid)
{
    IniFile ini(confFile());
    const QString s = QStringLiteral("Design");
    // The && stops at the first failure: if Grid cannot be written, SnapToGrid is not tried. After
    // a false result the file may hold only part of the new values. The write() methods below work
    // the same way.
    return ini.writeBool(s, QStringLiteral("Grid"), grid.visible)
        && ini.writeBool(s, QStringLiteral("SnapToGrid"), grid.snap);
}

CurrencySettings CurrencySettings::read(const IniFile &ini)
{
    const QString s = QStringLiteral("bz");
    CurrencySettings c;
    // The current member is the fallback, so a missing key leaves the default from the struct's
    // declaration in place.
    c.smallSign = ini.readString(s, QStringLiteral("smallbizhong"), c.smallSign);
    c.bigSign = ini.readString(s, QStringLiteral("bigbizhong"), c.bigSign);
    c.showBigWrite = ini.readBool(s, QStringLiteral("showbigwrite"), c.showBigWrite);
    c.showLetter = ini.readBool(s, QStringLiteral("showletter"), c.showLetter);
    return c;
}

bool CurrencySettings::write(IniFile &ini) const
{
    const QString s = QStringLiteral("bz");
    return ini.writeString(s, QStringLiteral("smallbizhong"), smallSign)
        && ini.writeString(s, QStringLiteral("bigbizhong"), bigSign)
        && ini.writeBool(s, QStringLiteral("showbigwrite"), showBigWrite)
        && ini.writeBool(s, QStringLiteral("showletter"), showLetter);
}

TemplateShift TemplateShift::read(const IniFile &ini)
{
    TemplateShift t;
    // Both shifts are read as text and not parsed here, so turning them into numbers is left to
    // whoever uses them.
    t.left = ini.readString(QStringLiteral("lt"), QStringLiteral("l"), t.left);
    t.top = ini.readString(QStringLiteral("lt"), QStringLiteral("t"), t.top);
    return t;
}

bool TemplateShift::write(IniFile &ini) const
{
    return ini.writeString(QStringLiteral("lt"), QStringLiteral("l"), left)
        && ini.writeString(QStringLiteral("lt"), QStringLiteral("t"), top);
}

CompanyLink CompanyLink::read(const IniFile &ini)
{
    CompanyLink c;
    // Without the key the row id stays "-1", the text a new CompanyLink starts with.
    c.rowId = ini.readString(QStringLiteral("gs"), QStringLiteral("yzgsid"), c.rowId);
    c.cancelled = ini.readBool(QStringLiteral("gs"), QStringLiteral("qxgl"), c.cancelled);
    return c;
}

bool CompanyLink::write(IniFile &ini) const
{
    return ini.writeString(QStringLiteral("gs"), QStringLiteral("yzgsid"), rowId)
        && ini.writeBool(QStringLiteral("gs"), QStringLiteral("qxgl"), cancelled);
}

ExcelImportDefaults ExcelImportDefaults::read(const IniFile &ini)
{
    const QString s = QStringLiteral("exceldr");
    ExcelImportDefaults e;
    // The text fields have no default of their own and pass none; only r1 and r2 fall back to
    // preset numbers, 6 and 30.
    e.fkr = ini.readString(s, QStringLiteral("fkr"));
    e.fkrzh = ini.readString(s, QStringLiteral("fkrzh"));
    e.fkrbank = ini.readString(s, QStringLiteral("fkrbank"));
    e.yt = ini.readString(s, QStringLiteral("yt"));
    e.drpath = ini.readString(s, QStringLiteral("drpath"));
    e.r1 = ini.readInteger(s, QStringLiteral("r1"), e.r1);
    e.r2 = ini.readInteger(s, QStringLiteral("r2"), e.r2);
    return e;
}

bool ExcelImportDefaults::write(IniFile &ini) const
{
    const QString s = QStringLiteral("exceldr");
    // Key names must stay the same as in read(), or saved values would no longer be found.
    return ini.writeString(s, QStringLiteral("fkr"), fkr)
        && ini.writeString(s, QStringLiteral("fkrzh"), fkrzh)
        && ini.writeString(s, QStringLiteral("fkrbank"), fkrbank)
        && ini.writeString(s, QStringLiteral("yt"), yt)
        && ini.writeInteger(s, QStringLiteral("r1"), r1)
        && ini.writeInteger(s, QStringLiteral("r2"), r2)
        && ini.writeString(s, QStringLiteral("drpath"), drpath);
}

} // namespace kvx
