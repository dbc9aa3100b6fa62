/*
 * Runs four checks from the shared librarycheck helpers against the built Dorvel library. They
 * share one description: the library file, its names, a list of dorvel symbols and code for a host
 * program. initTestCase runs first, so a static build can be skipped before the other slots.
 */
#include <Dorvel/foundation.h>

#include "../librarycheck.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const librarycheck::LibraryCheck &package()
{
    // Built on the first call, after main has started; the slots all get this same object.
    static const librarycheck::LibraryCheck c {
        QString::fromUtf8(DORVEL_LIBRARY_FILE),
        u"Dorvel"_s,
        u"dorvel"_s,
        u"dorvel"_s,
        { u"dorvel::GetModuleRight("_s, u"dorvel::TDMMain::AdoQueryOpen("_s, u"dorvel::globals()"_s,
            u"dorvel::TTBas::staticMetaObject"_s, u"dorvel::SaveGrid("_s },
        u"    dorvel::globals().gstrOperaterCode = QStringLiteral(\"001\");\n"
        "    dorvel::TTBas window;\n"
        "    std::printf(\"%d %s\\n\", dorvel::GetModuleRight(QStringLiteral(\"TFrm\"), "
        "QStringLiteral(\"print\")),\n"
        "        qPrintable(dorvel::CountDateChange(QStringLiteral(\"200212\"))));\n"_s,
    };
    return c;
}

} // namespace

class TstLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { librarycheck::skipIfStatic(package()); }
    void exportsOnlyItsNamespace() { librarycheck::exportsOnlyItsNamespace(package()); }
    void soname() { librarycheck::soname(package()); }
    void installedPackageBuildsAHost() { librarycheck::installedPackageBuildsAHost(package()); }
};

QTEST_MAIN(TstLibrary)
#include "tst_library.moc"
