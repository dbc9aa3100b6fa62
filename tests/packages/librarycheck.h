#pragma once

// Checks a package's built shared library as a host sees it: what it exports, its soname,
// and that its installed component alone builds and runs a small host. Each package's
// library test describes its package in a LibraryCheck and calls these from its slots.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace librarycheck {

using namespace Qt::StringLiterals;

struct LibraryCheck
{
    QString libraryFile; // the built library
    QString package; // "Cindra": the CMake package, the include folder, the target's prefix
    QString ns; // "cindra": the C++ namespace, the library's base name
    QString component; // the install component
    QStringList expectedSymbols; // exported names the library must hold (prefixes)
    QString hostBody; // the host's statements after the QApplication; prints "1 200301"
};

struct Run
{
    int exitCode = -1;
    QString output;
};

inline Run run(
    const QString &program, const QStringList &arguments, const QString &folder = QString())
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

inline void writeText(const QString &path, const QString &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

inline void skipIfStatic(const LibraryCheck &c)
{
    if (c.libraryFile.endsWith(u".a"_s))
        QSKIP(qPrintable(
            u"%1 is built as a static archive (%2_STATIC)"_s.arg(c.package, c.package.toUpper())));
}

inline void exportsOnlyItsNamespace(const LibraryCheck &c)
{
    const Run nm = run(u"nm"_s, { u"-D"_s, u"--defined-only"_s, u"-C"_s, c.libraryFile });
    if (nm.exitCode < 0)
        QSKIP("nm is not installed");
    QCOMPARE(nm.exitCode, 0);

    const QString scope = c.ns + u"::"_s;
    const QStringList allowed { scope, u"typeinfo for "_s + scope, u"typeinfo name for "_s + scope,
        u"vtable for "_s + scope, u"non-virtual thunk to "_s + scope,
        u"virtual thunk to "_s + scope };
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
    for (const QString &expected : c.expectedSymbols) {
        QVERIFY2(std::any_of(names.begin(), names.end(),
                     [&](const QString &n) { return n.startsWith(expected); }),
            qPrintable(expected));
    }
}

inline void soname(const LibraryCheck &c)
{
    const Run readelf = run(u"readelf"_s, { u"-d"_s, c.libraryFile });
    if (readelf.exitCode < 0)
        QSKIP("readelf is not installed");
    QVERIFY2(readelf.output.contains(u"Library soname: [lib%1.so.1]"_s.arg(c.ns)),
        qPrintable(readelf.output));
}

inline void installedPackageBuildsAHost(const LibraryCheck &c)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(u"prefix"_s);
    const QString cmake = QString::fromUtf8(KVX_CMAKE_COMMAND);
    const Run install = run(cmake,
        { u"--install"_s, QString::fromUtf8(KVX_BINARY_DIR), u"--component"_s, c.component,
            u"--prefix"_s, prefix });
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));

    // Every installed header on its own, so none leans on the build tree.
    const QString headerRoot = prefix + u"/include/"_s + c.package;
    QStringList includes;
    QDirIterator headers(headerRoot, { u"*.h"_s }, QDir::Files, QDirIterator::Subdirectories);
    while (headers.hasNext()) {
        const QString path = headers.next();
        includes << u"#include <%1/%2>"_s.arg(c.package, QDir(headerRoot).relativeFilePath(path));
    }
    QVERIFY(includes.contains(u"#include <%1/foundation/ttbas.h>"_s.arg(c.package)));
    QVERIFY(!includes.join(u'\n').contains(u"_p.h"_s));

    const QString source = dir.filePath(u"host"_s);
    QVERIFY(QDir().mkpath(source));
    writeText(source + u"/CMakeLists.txt"_s,
        u"cmake_minimum_required(VERSION 3.16)\n"
        "project(host LANGUAGES CXX)\n"
        "set(CMAKE_CXX_STANDARD 20)\n"
        "find_package(%1 1.0 REQUIRED)\n"
        "add_executable(host main.cpp)\n"
        "target_link_libraries(host PRIVATE %1::%1)\n"_s.arg(c.package));
    writeText(source + u"/main.cpp"_s,
        includes.join(u'\n')
            + u"\n#include <QApplication>\n#include <cstdio>\n"
              "int main(int argc, char **argv)\n{\n"
              "    QApplication app(argc, argv);\n"_s
            + c.hostBody + u"    return 0;\n}\n"_s);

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

} // namespace librarycheck
