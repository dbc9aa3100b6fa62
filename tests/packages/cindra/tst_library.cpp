/*
 * Checks the built Cindra library through the shared librarycheck helpers: its exported symbols,
 * its soname, and whether a host program can be built against the installed package. The slots
 * hold no logic of their own; they pass the same description, returned by package(), to the
 * helpers.
 */
#include <Cindra/foundation.h>

#include "../librarycheck.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const librarycheck::LibraryCheck &package()
{
    // Built on the first call and then shared. The symbol texts end at an opening bracket where a
    // function is meant, so the argument list is left out of them.
    static const librarycheck::LibraryCheck c {
        QString::fromUtf8(CINDRA_LIBRARY_FILE),
        u"Cindra"_s,
        u"cindra"_s,
        u"cindra"_s,
        { u"cindra::GetModuleRight("_s, u"cindra::TDMMain::AdoQueryOpen("_s, u"cindra::globals()"_s,
            u"cindra::TTBas::staticMetaObject"_s, u"cindra::SaveGrid("_s,
            u"cindra::TColorEdt::staticMetaObject"_s, u"cindra::TColorDBCmB::TColorDBCmB("_s,
            u"cindra::TCommFun::ExecSql("_s, u"cindra::TSBCodeHelp::Click("_s,
            u"cindra::SetFileDatabaseSettings("_s, u"cindra::cindraGlobals()"_s },
        u"    cindra::globals().gstrOperaterCode = QStringLiteral(\"001\");\n"
        "    cindra::TTBas window;\n"
        "    cindra::TColorEdt edit(&window);\n"
        "    cindra::cindraGlobals().gstrSystem = QStringLiteral(\"CW\");\n"
        "    std::printf(\"%d %s\\n\", cindra::GetModuleRight(QStringLiteral(\"TFrm\"), "
        "QStringLiteral(\"print\")),\n"
        "        qPrintable(cindra::CountDateChange(QStringLiteral(\"200212\"))));\n"_s,
    };
    return c;
}

} // namespace

class TstLibrary : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs initTestCase before the other slots, so a skip here keeps them from running.
    void initTestCase() { librarycheck::skipIfStatic(package()); }
    void exportsOnlyItsNamespace() { librarycheck::exportsOnlyItsNamespace(package()); }
    void soname() { librarycheck::soname(package()); }
    void installedPackageBuildsAHost() { librarycheck::installedPackageBuildsAHost(package()); }
};

QTEST_MAIN(TstLibrary)
#include "tst_library.moc"
