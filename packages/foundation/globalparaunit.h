#pragma once

// The package's global parameters. Every package compiles this file into its own
// namespace (KVX_PKG_NAMESPACE, e.g. dorvel); hosts include it as
// <Dorvel/foundation/globalparaunit.h>.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

namespace KVX_PKG_NAMESPACE {

// What the host fills after loading the package and before showing any of its
// windows. The member names are the ones host code has always used.
struct KVX_PKG_EXPORT TGlobals
{
    // Read by the package.
    QString gstrDateType; // "Access" or "SQLSever": how date-time key values are written
    QString gstrIniFileName; // grid column settings of the document windows
    QString gstriniHelpName; // grid column settings of the code-help window
    QString gstrIniMemoryName; // the code-help window's memory
    QString gstrImeName; // input method given to Chinese-mode edits (see TTBas)
    QString gstrOperaterCode;
    QString gstrUnitCode;
    QStringList gstrsystemright; // module code + two-digit operation flag, "0101" "02"
    qint32 Gintlen = 0; // how many entries of gstrsystemright the rights check reads
    QString gstrSql; // scratch text for composed statements
    QDateTime gdatServerSys; // the database server's date
    QString strCurrentYear;
    QList<QStringList> garyInfo; // work table of ArrayOfDistinct
    QString gstrAccDay; // day of month that closes a period; "25" when empty

    // Kept for the host; the package never reads them.
    QString gstrConnectionString;
    QString ProjectCode;
    QString gstrCode;
    QStringList *gTstrError = nullptr;
    QString gStrExceptional;
    QString strCurrentDay;
    QString strCurrentMonth;
    QString gStrMoneyType;
    QString gStrSubjecLevel;
    QString gStrAccYear;
    QString gStrAccPeriod;
    double gdblExchangeRate = 0.0;
    QString gstrExecutePath;
    QString gCurrentSystem;
    QString gstrSystemName;
    QString gstrSystemCode;
    QString gstrUnitName;
    QString gstrCompanyName;
    QString gstrOperaterName;
    QString gstrSysFileName;
    QString gstrPictureName;
    QString gstrIniColorName;
    QStringList garyCodeLength;
};

// The package's one set of globals.
KVX_PKG_EXPORT TGlobals &globals();

// The five operations a rights entry can grant, and their flags (same positions).
inline constexpr std::array<QStringView, 5> gStrEdit
    = { u"添加", u"修改", u"删除", u"查询", u"导出" };
inline constexpr std::array<QStringView, 5> gStrEditFlag = { u"01", u"02", u"03", u"04", u"05" };

inline constexpr std::array<QStringView, 9> gMoneyUpperCase
    = { u"圆", u"拾", u"佰", u"仟", u"万", u"拾", u"佰", u"仟", u"亿" };
inline constexpr std::array<QStringView, 2> gMoneyLowerCase = { u"分", u"角" };
inline constexpr std::array<QStringView, 7> gQuantityUpperCase
    = { u"", u"拾", u"佰", u"仟", u"万", u"拾", u"佰" };
inline constexpr std::array<QStringView, 14> gstrSystemFlag = { u"XT", u"CG", u"XS", u"KC", u"CW",
    u"SC", u"ZL", u"CJ", u"CH", u"CB", u"YF", u"YS", u"YJ", u"GD" };
inline constexpr std::array<QStringView, 14> gintSystemFlag = { u"10", u"11", u"12", u"13", u"14",
    u"15", u"16", u"17", u"18", u"19", u"20", u"21", u"22", u"23" };
inline constexpr double gdblCess = 1.17;

} // namespace KVX_PKG_NAMESPACE
