/*
 * Checks the category store with its editor, sort dialog and list window, and then the template
 * window and its manager, against a SQLite database set up in init() for each case. The dialogs
 * are not shown: the cases fill in their child widgets and call their public methods directly.
 * Results are read back from the objects and by counting rows in the tables, so a value that only
 * looks right on screen is noticed. Cases that choose a picture lend the session a local dialog
 * recorder and take it back at the end.
 */
#include "admin/templatemanager.h"
#include "admin/windows/tfrm_pjlb.h"
#include "admin/windows/tfrm_pjpz.h"
#include "app/categorystore.h"
#include "tests/app/appfixture.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

using namespace kvx;

namespace {

// Makes a file of exactly size bytes, all 'B', so not a real bitmap: the cases below depend on
// size and name alone. Returns an empty path when the file cannot be opened.
QString writeFile(const QString &path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(QByteArray(size, 'B'));
    return path;
}

// table is quoted here through id(), but where goes into the SQL as it stands, so callers quote
// its column names themselves and pass values through p. The two-argument arg() fills both places
// in one pass.
int count(test::AppFixture &f, const QString &table, const QString &where = QString(),
    const QVariantList &p = {})
{
    return f.scalar(QStringLiteral("select count(*) from %1 %2").arg(f.id(table), where), p)
        .toInt();
}

} // namespace

class TestCategories : public QObject
{
    Q_OBJECT

    test::AppFixture f;

private slots:
    void init()
    {
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        f.session->login().accountSetNumber = QStringLiteral("1");
    }

    void displayOrder()
    {
        CategoryStore store(*f.session);
        for (const QString &n :
            { QStringLiteral("支票"), QStringLiteral("汇票"), QStringLiteral("进账单") }) {
            CategoryDraft d;
            d.name = n;
            QVERIFY(store.save(d) > 0);
        }
        QVERIFY(store.reload());
        QCOMPARE(store.rows().size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(store.rows()[i].order, i + 1);
        // Without PSetPrinter nothing is stored as scheme: the column's default, the default
        // scheme.
        QCOMPARE(store.rows()[0].scheme, -1);

        // Codes are noted before any move, because they stay with the category while its row index
        // changes.
        const int first = store.rows()[0].code;
        const int last = store.rows()[2].code;
        // At either end there is no neighbour to swap with: the call returns false, and the last
        // check of this case shows that no message appears.
        QVERIFY(!store.moveUp(first));
        QVERIFY(!store.moveDown(last));
        // Turns 支票, 汇票, 进账单 into 支票, 进账单, 汇票. rows() already has the new order without another
        // reload().
        QVERIFY(store.moveUp(last));
        QStringList names;
        for (const CategoryRow &r : store.rows())
            names << r.name;
        QCOMPARE(names,
            (QStringList {
                QStringLiteral("支票"), QStringLiteral("进账单"), QStringLiteral("汇票") }));
        QVERIFY(store.moveDown(first));
        QCOMPARE(store.rows()[1].name, QStringLiteral("支票"));
        QVERIFY(f.messages.shown.isEmpty());
    }

    void editor()
    {
        // Set before the editor is built. With the flag on, the chosen scheme is stored;
        // displayOrder() covers the flag off.
        f.session->flags().PSetPrinter = true;
        QVERIFY(f.removePrinterSchemes()); // the drop-down offers this case's scheme alone
        QVERIFY(f.exec(
            QStringLiteral("insert into %1 (%2) values (?)")
                .arg(f.id(QStringLiteral("tb_setprinter")), f.id(QStringLiteral("打印机名称"))),
            { QStringLiteral("票据打印机") }));
        const int scheme
            = f.scalar(QStringLiteral("select max(%1) from %2")
                           .arg(f.id(QStringLiteral("id")), f.id(QStringLiteral("tb_setprinter"))))
                  .toInt();
        // Code 0 opens the editor for a new category; a stored category's code opens it for
        // changing.
        Tfrm_addpjlb add(*f.session, 0);
        QCOMPARE(add.windowTitle(), QStringLiteral("添加"));
        auto *name = add.findChild<QLineEdit *>(QStringLiteral("Edtname"));
        auto *schemes = add.findChild<QComboBox *>(QStringLiteral("Cbxscheme"));
        // The default entry comes first and the one scheme second, so index 1 below picks the
        // scheme.
        QCOMPARE(schemes->count(), 2);
        QCOMPARE(schemes->itemText(0), QStringLiteral("默认"));
        add.save();
        QCOMPARE(f.messages.shown.last(),
            (RecordingMessages::Shown {
                QStringLiteral("错误"), QStringLiteral("请输入种类名称！"), MessageIcon::Error }));
        QCOMPARE(count(f, QStringLiteral("tb_pjzl")), 0);
        name->setText(QStringLiteral("支票"));
        schemes->setCurrentIndex(1);
        add.save();
        QVERIFY(add.savedCode() > 0);
        // The column holds the scheme's id from tb_setprinter, not its position in the drop-down.
        QCOMPARE(
            count(f, QStringLiteral("tb_pjzl"),
                QStringLiteral("where %1 = ?").arg(f.id(QStringLiteral("打印方案"))), { scheme }),
            1);

        // An existing category shows its values; "默认" stores -1.
        Tfrm_addpjlb edit(*f.session, add.savedCode());
        QCOMPARE(
            edit.findChild<QLineEdit *>(QStringLiteral("Edtname"))->text(), QStringLiteral("支票"));
        auto *editSchemes = edit.findChild<QComboBox *>(QStringLiteral("Cbxscheme"));
        QCOMPARE(editSchemes->currentIndex(), 1);
        editSchemes->setCurrentIndex(0);
        edit.save();
        QCOMPARE(count(f, QStringLiteral("tb_pjzl"),
                     QStringLiteral("where %1 = -1").arg(f.id(QStringLiteral("打印方案")))),
            1);
    }

    void pictureSize_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("accepted");
        // The limit itself is already too large: 1024 * 1024 = 1048576 bytes is refused, and
        // 1048575 is the largest size accepted.
        QTest::newRow("one byte below 1 MB") << qint64(1048575) << true;
        QTest::newRow("exactly 1 MB") << qint64(1048576) << false;
    }
    void pictureSize()
    {
        QFETCH(qint64, size);
        QFETCH(bool, accepted);
        RecordingFileDialogs dialogs;
        f.session->setFileDialogs(&dialogs);
        dialogs.answers.enqueue(writeFile(f.home->filePath(QStringLiteral("pic.bmp")), size));
        Tfrm_addpjlb add(*f.session, 0);
        add.findChild<QLineEdit *>(QStringLiteral("Edtname"))->setText(QStringLiteral("支票"));
        // Takes the queued path from the recorder. Once save() is done, an accepted picture lies
        // in the category folder under the category's name, so pic.bmp becomes 支票.bmp.
        add.choosePicture();
        add.save();
        const QString copied
            = f.session->paths().categoryPictureDir() + QStringLiteral("/支票.bmp");
        QCOMPARE(QFileInfo::exists(copied), accepted);
        QCOMPARE(count(f, QStringLiteral("tb_pjzl"),
                     QStringLiteral("where %1 = ?").arg(f.id(QStringLiteral("缩略图"))),
                     { QStringLiteral("支票.bmp") }),
            accepted ? 1 : 0);
        if (accepted) {
            QCOMPARE(QFileInfo(copied).size(), size);
            QVERIFY(f.messages.shown.isEmpty());
        } else {
            QCOMPARE(f.messages.texts(),
                QStringList { QStringLiteral("缩略图大小不能大于1MB,请重新选择缩略图！") });
            // The name was valid, yet a refused picture keeps the whole category from being
            // stored.
            QCOMPARE(count(f, QStringLiteral("tb_pjzl")), 0);
        }
        // dialogs is local to this case, so the session must let go of its address before the
        // object ends.
        f.session->setFileDialogs(nullptr);
    }

    void safePictureName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << QStringLiteral("转账支票") << QStringLiteral("转账支票.bmp");
        // Each slash becomes an underscore, giving .._.._etc_x, and a name that starts with a dot
        // gets one more in front: _.._.._etc_x.
        QTest::newRow("parent folder")
            << QStringLiteral("../../etc/x") << QStringLiteral("_.._.._etc_x.bmp");
        QTest::newRow("only dots") << QStringLiteral("..") << QStringLiteral("_...bmp");
        QTest::newRow("backslash and drive")
            << QStringLiteral("C:\\票据") << QStringLiteral("C__票据.bmp");
        QTest::newRow("wildcards") << QStringLiteral("a*b?c|d") << QStringLiteral("a_b_c_d.bmp");
    }
    // No category name can put its picture outside image/pjlb.
    void safePictureName()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(CategoryStore::pictureFileName(name), file);
        RecordingFileDialogs dialogs;
        f.session->setFileDialogs(&dialogs);
        dialogs.answers.enqueue(writeFile(f.home->filePath(QStringLiteral("pic.bmp")), 100));
        Tfrm_addpjlb add(*f.session, 0);
        add.findChild<QLineEdit *>(QStringLiteral("Edtname"))->setText(name);
        add.choosePicture();
        add.save();
        QVERIFY(add.savedCode() > 0);
        // Checks the result on disk too: the file exists, and the folder it lies in is the picture
        // folder itself.
        const QFileInfo stored(f.session->paths().categoryPictureDir() + QLatin1Char('/') + file);
        QVERIFY(stored.isFile());
        QCOMPARE(stored.absoluteDir().absolutePath(),
            QDir(f.session->paths().categoryPictureDir()).absolutePath());
        f.session->setFileDialogs(nullptr);
    }

    void sortDialog()
    {
        CategoryStore store(*f.session);
        for (const QString &n : { QStringLiteral("甲"), QStringLiteral("乙") }) {
            CategoryDraft d;
            d.name = n;
            QVERIFY(store.save(d) > 0);
        }
        Tfrm_pjlbsort sort(*f.session);
        QCOMPARE(sort.windowTitle(), QStringLiteral("显示排序"));
        // Moving row 1 up brings 乙 to the top and the selection goes with it. The second moveUp()
        // then acts on row 0 and changes nothing.
        sort.list()->setCurrentRow(1);
        sort.moveUp();
        QCOMPARE(sort.list()->item(0)->text(), QStringLiteral("乙"));
        QCOMPARE(sort.list()->currentRow(), 0);
        sort.moveUp();
        QCOMPARE(sort.list()->item(0)->text(), QStringLiteral("乙"));
        // A window built afterwards shows the new order, so the dialog has stored it rather than
        // only rearranged its list.
        Tfrm_pjlb window(*f.session);
        QCOMPARE(window.grid()->item(0, 0)->text(), QStringLiteral("乙"));
        QCOMPARE(window.grid()->columnWidth(0), 80);
    }

    void templateManager_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("no keeps everything") << Answer::No;
        QTest::newRow("yes removes row and table") << Answer::Yes;
    }
    void templateManager()
    {
        QFETCH(Answer, answer);
        for (const QString &name : { QStringLiteral("转账支票"), QStringLiteral("进账单") }) {
            QVERIFY(
                f.exec(QStringLiteral("insert into %1 (%2, %3) values (?, 1)")
                           .arg(f.id(QStringLiteral("T_Models")), f.id(QStringLiteral("ModelName")),
                               f.id(QStringLiteral("ModelSpace"))),
                    { name }));
        }
        // The table name follows the generated ID, so it is filled in after the insert: ID 1 gets
        // t1, ID 2 gets t2.
        QVERIFY(f.exec(QStringLiteral("update %1 set %2 = 't' || %3")
                           .arg(f.id(QStringLiteral("T_Models")), f.id(QStringLiteral("FileName")),
                               f.id(QStringLiteral("ID")))));
        QVERIFY(f.exec(QStringLiteral("create table %1 (%2 integer)")
                           .arg(f.id(QStringLiteral("t1")), f.id(QStringLiteral("ID")))));

        Tfrm_pjpz window(*f.session);
        QCOMPARE(window.grid()->rowCount(), 2);
        QCOMPARE(window.grid()->item(0, 2)->text(), QStringLiteral("显示"));
        // The cell names the present state and the button the change it would make, so the two
        // texts are opposites before and after the toggle.
        QCOMPARE(window.toggleButton()->text(), QStringLiteral("隐藏"));
        window.toggleVisibility();
        QCOMPARE(f.messages.lastText(), QStringLiteral("隐藏票据成功"));
        QCOMPARE(window.grid()->item(0, 2)->text(), QStringLiteral("隐藏"));
        QCOMPARE(window.toggleButton()->text(), QStringLiteral("显示"));
        window.toggleVisibility();
        QCOMPARE(f.messages.lastText(), QStringLiteral("显示票据成功"));

        f.messages.clear();
        f.messages.enqueue(answer);
        window.grid()->selectRow(0);
        window.deleteTemplate();
        QCOMPARE(f.messages.texts(), QStringList { QStringLiteral("您确实要删除该票据模板吗") });
        // With Yes one row of two and its table t1 go; with No both counts stay at 2 and the table
        // is kept.
        const bool gone = answer == Answer::Yes;
        QCOMPARE(count(f, QStringLiteral("T_Models")), gone ? 1 : 2);
        QCOMPARE(f.conn().hasTable(QStringLiteral("t1")), !gone);
        QCOMPARE(window.grid()->rowCount(), gone ? 1 : 2);
    }

    // A failing drop leaves the registry row (one transaction); a registry name that
    // is no plain table name never reaches DROP.
    void templateDeleteIsAtomic()
    {
        // The table really exists under this odd name, so the last check can tell a refused drop
        // from a drop that found nothing.
        QVERIFY(f.exec(QStringLiteral("create table %1 (%2 integer)")
                           .arg(f.id(QStringLiteral("t 1; x")), f.id(QStringLiteral("ID")))));
        QVERIFY(
            f.exec(QStringLiteral("insert into %1 (%2, %3, %4) values (?, 1, ?)")
                       .arg(f.id(QStringLiteral("T_Models")), f.id(QStringLiteral("ModelName")),
                           f.id(QStringLiteral("ModelSpace")), f.id(QStringLiteral("FileName"))),
                { QStringLiteral("坏表"), QStringLiteral("t 1; x") }));
        TemplateManager m(*f.session);
        QVERIFY(m.reload());
        QCOMPARE(m.rows().size(), 1);
        f.messages.enqueue(Answer::Yes);
        QVERIFY(!m.remove(0));
        QCOMPARE(f.messages.lastText(), QStringLiteral("数据表操作失败！"));
        QCOMPARE(count(f, QStringLiteral("T_Models")), 1);
        QVERIFY(f.conn().hasTable(QStringLiteral("t 1; x")));
    }
};

QTEST_MAIN(TestCategories)
#include "tst_categories.moc"
