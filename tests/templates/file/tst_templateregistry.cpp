#include "common/db/connection.h"
#include "common/db/dataset.h"
#include "common/ini/inifile.h"
#include "common/ui/filedialogs.h"
#include "common/ui/recordingmessages.h"
#include "templates/elements/surfacemodel.h"
#include "templates/file/templatefile.h"
#include "templates/file/templateforms.h"
#include "templates/file/templateregistry.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace kvx;
using db::ColumnDef;
using db::ColumnType;

namespace {

// Builds a column definition for createTableSql. A size of 0 means that no length is given, as for
// the counter and integer columns.
ColumnDef col(const QString &name, ColumnType type, int size = 0, bool unique = false)
{
    ColumnDef c;
    c.name = name;
    c.type = type;
    c.size = size;
    c.unique = unique;
    return c;
}

// Returns an empty array when the file cannot be opened, so the caller cannot tell that from an
// empty file.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs the private slots in declaration order, with init and cleanup around every one, and
// around every data row where a matching _data slot supplies rows. A test may therefore alter or
// drop tables without affecting the next one.
class TstTemplateRegistry : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadUsesRegistryValues();
    void loadOfMissingRow();
    void shownTemplatesOfAnAccountSet();
    void findById();
    void saveAsCopiesRowFileAndTable();
    void saveAsRefusals_data();
    void saveAsRefusals();
    void importChecks_data();
    void importChecks();
    void importRemembersFolderAndNamesFromFile();
    void newTemplateSizes_data();
    void newTemplateSizes();

private:
    // Declared before the connection, so that implicit destruction also releases the connection
    // before the folder holding its file is removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<db::Connection> m_c;
    // Refilled by init. The forms select a category by its position in this list, while templates
    // store its code, so tests translate with at(n).code.
    QList<TemplateCategory> m_categories;
};

// A failed QVERIFY here returns at once, and Qt Test then skips the test function instead of
// running it on a half-built database.
void TstTemplateRegistry::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_c = std::make_unique<db::Connection>();
    db::ConnectionSettings s;
    s.file = m_dir->filePath(u"kvx.mdb"_qs);
    QVERIFY(!m_c->open(s, true).isError());
    const auto &d = m_c->dialect();
    // ModelName is the only column created as unique, so rows that tests add need distinct names.
    QVERIFY(
        !m_c
             ->exec(d.createTableSql(u"T_Models"_qs,
                 { col(u"ID"_qs, ColumnType::Counter), col(u"FileName"_qs, ColumnType::Text, 50),
                     col(u"ModelSpace"_qs, ColumnType::Integer),
                     col(u"ModelIdx"_qs, ColumnType::Integer), col(u"BackPic"_qs, ColumnType::Text),
                     col(u"MLeft"_qs, ColumnType::Integer), col(u"MTop"_qs, ColumnType::Integer),
                     col(u"Ext1"_qs, ColumnType::Text, 20), col(u"Ext2"_qs, ColumnType::Text),
                     col(u"Obj"_qs, ColumnType::Binary), col(u"Ext3"_qs, ColumnType::Text),
                     col(u"ModelName"_qs, ColumnType::Text, 100, true) }))
             .isError());
    QVERIFY(!m_c->exec(d.createTableSql(u"tb_pjzl"_qs,
                           { col(u"种类编码"_qs, ColumnType::Counter),
                               col(u"种类名称"_qs, ColumnType::Text) }))
                 .isError());
    // ID codes come from the counter column, which is why tests read them back through
    // categories() and do not write them out.
    for (const QString &n : { u"支票"_qs, u"汇票"_qs, u"运单"_qs })
        QVERIFY(!m_c->exec(u"insert into tb_pjzl (种类名称) values (?)"_qs, { n }).isError());
    ColumnDef state = col(u"StateIdx"_qs, ColumnType::Integer);
    QVERIFY(!m_c
                 ->exec(d.createTableSql(u"t1"_qs,
                     { col(u"ID"_qs, ColumnType::Counter), state,
                         col(u"Reasons"_qs, ColumnType::Text), col(u"金额"_qs, ColumnType::Text) }))
                 .isError());
    // One existing bill with StateIdx 1: a copy of the template must bring along neither this row
    // nor its state.
    QVERIFY(!m_c->exec(u"insert into t1 (StateIdx, 金额) values (1, '100')"_qs).isError());
    // The one template most tests start from. MTop is negative so that a lost sign would show, and
    // the file's bytes are bound as a parameter because they are binary.
    QVERIFY(
        !m_c->exec(
                u"insert into T_Models (FileName, ModelSpace, ModelIdx, BackPic, MLeft, MTop, Ext1, Ext2, Obj, Ext3, ModelName) values ('t1', 3, 2, 'D:\\z.jpg', 5, -6, '显示', 'e2', ?, 'e3', '转账支票')"_qs,
                { fileBytes(test::fixture(u"templates/cheque.mf"_qs)) })
             .isError());
    TemplateRegistry reg(*m_c);
    const auto cats = reg.categories();
    QVERIFY(cats.ok());
    m_categories = cats.value;
    QCOMPARE(m_categories.size(), 3);
}

// The connection goes first: on Windows a file that is still open cannot be deleted, and the
// folder would stay behind.
void TstTemplateRegistry::cleanup()
{
    m_c.reset();
    m_dir.reset();
}

// The name, margins and category expected here are those init put in the row's own columns; the
// eight elements come from the bytes in Obj.
void TstTemplateRegistry::loadUsesRegistryValues()
{
    TemplateRegistry reg(*m_c);
    SurfaceModel s;
    const QStringList before = QDir(m_dir->path()).entryList(QDir::Files);
    const auto r = reg.load(u"t1"_qs, s);
    QVERIFY2(r.ok(), qPrintable(r.error()));
    QCOMPARE(s.modelName(), u"转账支票"_qs);
    QCOMPARE(s.mLeft(), 5);
    QCOMPARE(s.mTop(), -6);
    QCOMPARE(s.modelIdx(), 2);
    QCOMPARE(s.elements().size(), 8);
    // Read from the row itself: no scratch file beside the database.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), before);
}

// Loading a missing template is an error with a message for the user, unlike findById, which
// reports success with no value.
void TstTemplateRegistry::loadOfMissingRow()
{
    TemplateRegistry reg(*m_c);
    SurfaceModel s;
    const auto r = reg.load(u"t99"_qs, s);
    QVERIFY(!r.ok());
    QCOMPARE(r.error(), u"模板不存在"_qs);
}

void TstTemplateRegistry::shownTemplatesOfAnAccountSet()
{
    // Besides t1 (account set 3, shown): one hidden, one of another set, one more shown.
    const QString insert
        = u"insert into T_Models (FileName, ModelSpace, ModelIdx, Ext1, ModelName) values (?, ?, ?, ?, ?)"_qs;
    QVERIFY(!m_c->exec(insert, { u"t2"_qs, 3, 1, u"隐藏"_qs, u"隐藏的"_qs }).isError());
    QVERIFY(!m_c->exec(insert, { u"t3"_qs, 4, 1, u"显示"_qs, u"别的帐套"_qs }).isError());
    QVERIFY(!m_c->exec(insert, { u"t4"_qs, 3, 3, u"显示"_qs, u"电汇"_qs }).isError());
    TemplateRegistry reg(*m_c);
    const auto shown = reg.shownTemplates(u"3"_qs);
    QVERIFY(shown.ok());
    QStringList names;
    for (const TemplateRow &r : shown.value)
        names << r.fileName + u':' + r.modelName;
    // The list comparison also fixes the order, t1 before t4, which the two index checks below
    // rely on.
    QCOMPARE(names, (QStringList { u"t1:转账支票"_qs, u"t4:电汇"_qs }));
    QCOMPARE(shown.value.at(0).modelIdx, 2);
    QCOMPARE(shown.value.at(1).modelIdx, 3);
    QVERIFY(!shown.value.at(0).obj.isEmpty());
    QVERIFY(reg.shownTemplates(u"5"_qs).value.isEmpty());

    // Without the table the query itself fails. That must be reported as an error and not look
    // like an account set that has no templates.
    QVERIFY(!m_c->exec(u"drop table T_Models"_qs).isError());
    QVERIFY(!reg.shownTemplates(u"3"_qs).ok());
}

void TstTemplateRegistry::findById()
{
    const qint64 id
        = m_c->scalar(u"select ID from T_Models where FileName = 't1'"_qs).value.toLongLong();
    QVERIFY(id > 0);
    TemplateRegistry reg(*m_c);
    const auto found = reg.findById(id);
    QVERIFY(found.ok());
    QVERIFY(found.value.has_value());
    QCOMPARE(found.value->id, id);
    QCOMPARE(found.value->fileName, u"t1"_qs);
    QCOMPARE(found.value->modelName, u"转账支票"_qs);
    QCOMPARE(found.value->modelIdx, 2);
    // The table holds a single row, so an ID 100 higher matches nothing.
    const auto missing = reg.findById(id + 100);
    QVERIFY(missing.ok());
    QVERIFY(!missing.value.has_value());
}

// Follows one copy through the three places it touches: the new row, the template bytes inside
// that row, and a new bill table named after it.
void TstTemplateRegistry::saveAsCopiesRowFileAndTable()
{
    TemplateRegistry reg(*m_c);
    RecordingMessages m;
    const QStringList before = QDir(m_dir->path()).entryList(QDir::Files);
    SaveAsTemplateForm form(reg, u"t1"_qs);
    // The blanks around the name are deliberate: the stored name checked below has none.
    QVERIFY(form.accept(u"  转账支票2 "_qs, m));
    QCOMPARE(m.shown.last(),
        (RecordingMessages::Shown { u"提示"_qs, u"模板另存成功!"_qs, MessageIcon::Information }));
    const TemplateRow row = form.created();
    // The file name is derived from the new row's ID, so a row with ID 2 is called t2. The same
    // string names its bill table.
    QCOMPARE(row.fileName, QStringLiteral("t%1").arg(row.id));
    QCOMPARE(row.modelName, u"转账支票2"_qs);
    QCOMPARE(row.modelSpace, 3);
    QCOMPARE(row.modelIdx, 2);
    QCOMPARE(row.mLeft, 5);
    QCOMPARE(row.mTop, -6);
    QCOMPARE(row.backPic, u"D:\\z.jpg"_qs);
    QCOMPARE(row.ext1, u"显示"_qs);
    QCOMPARE(row.ext2, u"e2"_qs);
    QCOMPARE(m_c->scalar(u"select Ext3 from T_Models where ID = ?"_qs, { row.id }).value.toString(),
        u"e3"_qs);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), before);
    // The copied file carries the new name and everything else of the source.
    SurfaceModel s;
    QVERIFY(TemplateFile::read(s, TemplateSections::parse(row.obj)).ok());
    QCOMPARE(s.modelName(), u"转账支票2"_qs);
    QCOMPARE(s.mFileName(), row.fileName); // its own table, not the source's
    QCOMPARE(s.elements().size(), 8);
    QCOMPARE(s.backgroundJpeg().size(), 11475);
    // The bill table: same columns, no rows, StateIdx defaults to 0.
    QVERIFY(m_c->hasTable(row.fileName));
    QCOMPARE(m_c->columns(row.fileName).value, m_c->columns(u"t1"_qs).value);
    QCOMPARE(
        m_c->scalar(u"select count(*) from "_qs + m_c->dialect().ident(row.fileName)).value.toInt(),
        0);
    // StateIdx is left out of the insert so that the column default has to fill it in.
    QVERIFY(!m_c->exec(u"insert into "_qs + m_c->dialect().ident(row.fileName)
                    + u" (金额) values ('1')"_qs)
                 .isError());
    QCOMPARE(
        m_c->scalar(u"select StateIdx from "_qs + m_c->dialect().ident(row.fileName)).value.toInt(),
        0);
}

void TstTemplateRegistry::saveAsRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Three blanks count as empty because the name is trimmed before it is checked.
    QTest::newRow("empty") << u"   "_qs << u"模板名称不能为空"_qs;
    QTest::newRow("duplicate") << u"转账支票"_qs << u"模板名称已存在，请更换一个名称再尝试保存"_qs;
    // ModelName is text(100) in this database; SQLite alone would store any length.
    QTest::newRow("101 characters") << QString(101, u'票') << u"模板名称不能超过100个字符"_qs;
    // U+202E, the right-to-left override, is invisible and reverses the text after it. Unicode
    // classes it as a format character (Cf), not a control (Cc), so a check for Cc alone would let
    // it through.
    QTest::newRow("a control character") << u"转账\u202e支票"_qs << u"模板名称不能包含控制字符"_qs;
}

void TstTemplateRegistry::saveAsRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    TemplateRegistry reg(*m_c);
    RecordingMessages m;
    SaveAsTemplateForm form(reg, u"t1"_qs);
    QVERIFY(!form.accept(name, m));
    // Exactly one message is expected, so a refusal must stop at the first failed check. The count
    // below shows that no row was added to the one from init.
    QCOMPARE(m.texts(), QStringList { message });
    QCOMPARE(m_c->scalar(u"select count(*) from T_Models"_qs).value.toInt(), 1);
}

void TstTemplateRegistry::importChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("category");
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QString>("message");
    // Name, category and file are all missing here, and the message about the name must win. The
    // next two rows each lack one thing only, so they do not fix an order between category and
    // file. An empty message marks the accepted case.
    QTest::newRow("blank name first") << u" "_qs << -1 << false << u"请输入模板名称!"_qs;
    QTest::newRow("no category") << u"新建模板"_qs << -1 << true << u"请选择模板类别!"_qs;
    QTest::newRow("no file") << u"新建模板"_qs << 1 << false << u"请选择有效的导入文件!"_qs;
    QTest::newRow("accepted") << u"新建模板"_qs << 1 << true << QString();
}

void TstTemplateRegistry::importChecks()
{
    QFETCH(QString, name);
    QFETCH(int, category);
    QFETCH(bool, withFile);
    QFETCH(QString, message);
    ImportTemplateForm form(m_categories, 99, m_dir->path(), m_dir->path());
    QCOMPARE(form.category, -1); // 99 is no category
    form.modelName = name;
    form.category = category;
    if (withFile)
        form.path = test::fixture(u"templates/allkinds.mf"_qs);
    RecordingMessages m;
    SurfaceModel s;
    // A marker value: a refused import must leave the caller's model as it was, which the failure
    // branch checks.
    s.setModelName(u"mine"_qs);
    const bool ok = form.accept(s, m);
    QCOMPARE(ok, message.isEmpty());
    if (!ok) {
        QCOMPARE(m.shown.value(0),
            (RecordingMessages::Shown { u"提示"_qs, message, MessageIcon::Information }));
        QCOMPARE(s.modelName(), u"mine"_qs);
        return;
    }
    QCOMPARE(s.modelIdx(), m_categories.at(1).code);
    // The name comes from the path, allkinds.mf, and not from the text typed into the form.
    QCOMPARE(s.modelName(), u"allkinds"_qs);
    // Set between accept and importInto to show that reading the file's content keeps the table
    // name the model already has.
    s.setMFileName(u"t4"_qs);
    const auto r = form.importInto(s);
    QVERIFY(r.ok());
    QCOMPARE(s.modelName(), u"allkinds"_qs); // identity kept, not the file's 综合Mixed模板
    QCOMPARE(s.mFileName(), u"t4"_qs);
    QCOMPARE(s.modelIdx(), m_categories.at(1).code);
    QCOMPARE(s.width(), 1400);
}

void TstTemplateRegistry::importRemembersFolderAndNamesFromFile()
{
    const QString settings = m_dir->filePath(u"Ini"_qs);
    QDir().mkpath(settings);
    const QString folder = m_dir->filePath(u"导出"_qs);
    QDir().mkpath(folder);
    // Two dots in the name matter: nameFromPath is expected to cut at the first one, giving 支票 and
    // not 支票.新.
    const QString file = folder + u"/支票.新.mf"_qs;
    QVERIFY(QFile::copy(test::fixture(u"templates/cheque.mf"_qs), file));

    ImportTemplateForm form(m_categories, m_categories.at(2).code, settings, u"/home/default"_qs);
    // The form is given a category code and turns it into the position in the list, here 2 for the
    // third entry.
    QCOMPARE(form.category, 2);
    QCOMPARE(form.startFolder(), u"/home/default"_qs);
    RecordingFileDialogs dialogs;
    dialogs.answers.enqueue(file);
    form.choose(dialogs);
    QCOMPARE(dialogs.folders, QStringList { u"/home/default"_qs });
    QCOMPARE(form.path, file);
    // The folder is remembered, not the file. A second form given the same settings folder starts
    // there instead of at the default.
    QCOMPARE(IniFile(settings + u"/conf.ini"_qs).readString(u"Dr"_qs, u"Path"_qs), folder);

    ImportTemplateForm again(m_categories, 0, settings, u"/home/default"_qs);
    QCOMPARE(again.startFolder(), folder);
    QCOMPARE(ImportTemplateForm::nameFromPath(file), u"支票"_qs);
    dialogs.answers.enqueue(QString()); // cancelled: nothing changes
    again.choose(dialogs);
    QVERIFY(again.path.isEmpty());
}

void TstTemplateRegistry::newTemplateSizes_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("mm");
    QTest::addColumn<int>("pixels");
    // Pixels are mm / 25.4 * dpi, rounded to nearest: 225 mm at 96 dpi is 850.4, giving 850. The
    // 120 dpi row (377.95 to 378) and the 1 mm row (3.78 to 4) would fail if the fraction were cut
    // off.
    QTest::newRow("225 mm at 96") << 96.0 << 225 << 850;
    QTest::newRow("80 mm at 96") << 96.0 << 80 << 302;
    QTest::newRow("80 mm at 120") << 120.0 << 80 << 378;
    QTest::newRow("1 mm") << 96.0 << 1 << 4;
}

void TstTemplateRegistry::newTemplateSizes()
{
    QFETCH(double, dpi);
    QFETCH(int, mm);
    QFETCH(int, pixels);
    QCOMPARE(NewTemplateForm::mmToPixels(mm, dpi), pixels);
    NewTemplateForm form(m_categories, dpi);
    QCOMPARE(form.modelName, u"新建模板"_qs);
    QCOMPARE(form.category, 0);
    QCOMPARE(form.widthMm, 225);
    QCOMPARE(form.heightMm, 80);
    // Choosing a picture replaces the width with the picture's own, converted at the form's dpi,
    // even though this path does not exist. Sizes set afterwards override it, as the next lines
    // do.
    form.choosePicture(u"/none/x.jpg"_qs, QSize(640, 260));
    QCOMPARE(form.widthMm, NewTemplateForm::pixelsToMm(640, dpi));
    form.widthMm = mm;
    form.heightMm = mm;
    form.category = 2;
    SurfaceModel s;
    form.apply(s);
    QCOMPARE(s.width(), pixels);
    QCOMPARE(s.height(), pixels);
    QCOMPARE(s.modelIdx(), m_categories.at(2).code);
    QCOMPARE(s.modelName(), u"新建模板"_qs);
    QVERIFY(s.backImgPath().isEmpty()); // the picture file does not exist
}

// Supplies main and runs the slots. The moc include after it is needed because a class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstTemplateRegistry)
#include "tst_templateregistry.moc"
