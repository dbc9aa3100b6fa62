#include <Cindra/foundation.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Run
{
    int exitCode = -1;
    QString output;
};

Run run(const QString &program, const QStringList &arguments, const QString &folder = QString())
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, arguments);
    Run r;
    if (!p.waitForStarted() || !p.waitForFinished(600000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromLocal8Bit(p.readAll());
    return r;
}

void writeText(const QString &path, const QString &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

} // namespace

class TstLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exportsOnlyItsNamespace();
    void soname();
    void installedPackageBuildsAHost();
};

void TstLibrary::initTestCase()
{
    if (QString::fromUtf8(CINDRA_LIBRARY_FILE).endsWith(u".a"_s))
        QSKIP("Cindra is built as a static archive (CINDRA_STATIC)");
}

void TstLibrary::exportsOnlyItsNamespace()
{
    const Run nm = run(
        u"nm"_s, { u"-D"_s, u"--defined-only"_s, u"-C"_s, QString::fromUtf8(CINDRA_LIBRARY_FILE) });
    if (nm.exitCode < 0)
        QSKIP("nm is not installed");
    QCOMPARE(nm.exitCode, 0);

    static const QStringList allowed { u"cindra::"_s, u"typeinfo for cindra::"_s,
        u"typeinfo name for cindra::"_s, u"vtable for cindra::"_s,
        u"non-virtual thunk to cindra::"_s, u"virtual thunk to cindra::"_s };
    QStringList names;
    QStringList stray;
    const QStringList lines = nm.output.split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // "address type name[@@VERSION]"; the version node itself is an absolute symbol
        const QString name = line.section(u' ', 2).section(u"@"_s, 0, 0);
        if (line.section(u' ', 1, 1) == u"A")
            continue;
        names << name;
        const bool ours = std::any_of(allowed.begin(), allowed.end(),
            [&](const QString &prefix) { return name.startsWith(prefix); });
        // kvx:: may appear as a parameter type (the message hook), never as a symbol's
        // own scope
        if (!ours || name.section(u'(', 0, 0).contains(u"kvx::"_s)
            || name.contains(u"(anonymous namespace)"_s)
            || name.contains(QRegularExpression(u"Private\\b"_s)))
            stray << name;
    }
    QVERIFY2(stray.isEmpty(), qPrintable(stray.join(u'\n')));
    for (const QString &expected :
        { u"cindra::GetModuleRight("_s, u"cindra::TDMMain::AdoQueryOpen("_s, u"cindra::globals()"_s,
            u"cindra::TTBas::staticMetaObject"_s, u"cindra::SaveGrid("_s,
            u"cindra::TColorEdt::staticMetaObject"_s, u"cindra::TColorDBCmB::TColorDBCmB("_s,
            u"cindra::TCommFun::ExecSql("_s, u"cindra::TSBCodeHelp::Click("_s,
            u"cindra::SetFileDatabaseSettings("_s, u"cindra::cindraGlobals()"_s }) {
        QVERIFY2(std::any_of(names.begin(), names.end(),
                     [&](const QString &n) { return n.startsWith(expected); }),
            qPrintable(expected));
    }
}

void TstLibrary::soname()
{
    const Run readelf = run(u"readelf"_s, { u"-d"_s, QString::fromUtf8(CINDRA_LIBRARY_FILE) });
    if (readelf.exitCode < 0)
        QSKIP("readelf is not installed");
    QVERIFY2(
        readelf.output.contains(u"Library soname: [libcindra.so.1]"_s), qPrintable(readelf.output));
}

void TstLibrary::installedPackageBuildsAHost()
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(u"prefix"_s);
    const QString cmake = QString::fromUtf8(KVX_CMAKE_COMMAND);
    const Run install = run(cmake,
        { u"--install"_s, QString::fromUtf8(KVX_BINARY_DIR), u"--component"_s, u"cindra"_s,
            u"--prefix"_s, prefix });
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));

    // Every installed header on its own, so none leans on the build tree.
    QStringList includes;
    QDirIterator headers(
        prefix + u"/include/Cindra"_s, { u"*.h"_s }, QDir::Files, QDirIterator::Subdirectories);
    while (headers.hasNext()) {
        const QString path = headers.next();
        includes << u"#include <Cindra/%1>"_s.arg(
            QDir(prefix + u"/include/Cindra"_s).relativeFilePath(path));
    }
    QVERIFY(includes.contains(u"#include <Cindra/foundation/ttbas.h>"_s));
    QVERIFY(!includes.join(u'\n').contains(u"_p.h"_s));

    const QString source = dir.filePath(u"host"_s);
    QVERIFY(QDir().mkpath(source));
    writeText(source + u"/CMakeLists.txt"_s,
        u"cmake_minimum_required(VERSION 3.16)\n"
        "project(host LANGUAGES CXX)\n"
        "set(CMAKE_CXX_STANDARD 20)\n"
        "find_package(Cindra 1.0 REQUIRED)\n"
        "add_executable(host main.cpp)\n"
        "target_link_libraries(host PRIVATE Cindra::Cindra)\n"_s);
    writeText(source + u"/main.cpp"_s,
        includes.join(u'\n')
            + u"\n#include <QApplication>\n#include <cstdio>\n"
              "int main(int argc, char **argv)\n{\n"
              "    QApplication app(argc, argv);\n"
              "    cindra::globals().gstrOperaterCode = QStringLiteral(\"001\");\n"
              "    cindra::TTBas window;\n"
              "    cindra::TColorEdt edit(&window);\n"
              "    cindra::cindraGlobals().gstrSystem = QStringLiteral(\"CW\");\n"
              "    std::printf(\"%d %s\\n\", cindra::GetModuleRight(QStringLiteral(\"TFrm\"), "
              "QStringLiteral(\"print\")),\n"
              "        qPrintable(cindra::CountDateChange(QStringLiteral(\"200212\"))));\n"
              "    return 0;\n}\n"_s);

    const QString build = dir.filePath(u"build"_s);
    const Run configure = run(cmake,
        { u"-S"_s, source, u"-B"_s, build, u"-DCMAKE_BUILD_TYPE=Release"_s,
            u"-DCMAKE_PREFIX_PATH="_s + prefix, u"-DQt6_DIR="_s + QString::fromUtf8(KVX_QT6_DIR) });
    QVERIFY2(configure.exitCode == 0, qPrintable(configure.output));
    const Run compile = run(cmake, { u"--build"_s, build, u"-j"_s, u"4"_s });
    QVERIFY2(compile.exitCode == 0, qPrintable(compile.output));
    const Run host = run(build + u"/host"_s, { u"-platform"_s, u"offscreen"_s });
    QVERIFY2(host.exitCode == 0, qPrintable(host.output));
    QVERIFY2(host.output.contains(u"1 200301"_s), qPrintable(host.output));
}

QTEST_MAIN(TstLibrary)
#include "tst_library.moc"
