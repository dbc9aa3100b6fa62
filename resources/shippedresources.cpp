/*
 * Puts the program's built-in pictures, style sheet and sample templates on disk, and loads the
 * sample rows into the database. Installing fills in only missing files, while the export to a
 * folder overwrites; both use the same two write helpers and stop at the first failure. Loading
 * the samples writes the category picture first, then runs every insert in one transaction, in
 * which the new category's id and each template's table name feed the later steps. The files it
 * writes are not part of that transaction.
 */
#include "resources/shippedresources.h"

#include "app/paths.h"
#include "app/session.h"
#include "common/codec/gbk.h"
#include "records/billnumberrun.h"
#include "resources/artwork.h"
#include "resources/sampletemplates.h"
#include "templates/elements/surfacemodel.h"
#include "templates/file/templatefile.h"
#include "workspace/billtable.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

namespace kvx {

namespace {

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves an older picture as it was. The result of mkpath is not looked at, since a missing folder
// makes open fail. RGB888 drops any alpha channel before the BMP is written.
Status writeImage(const QString &path, const QImage &image)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)
        || !image.convertToFormat(QImage::Format_RGB888).save(&f, "BMP") || !f.commit())
        return Status::failure(QStringLiteral("cannot write %1").arg(path));
    return Status::success();
}

// The length check catches a short write, and because || stops at the first failure, commit is
// reached only after all bytes were accepted.
Status writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return Status::failure(QStringLiteral("cannot write %1").arg(path));
    return Status::success();
}

// Serves both as the category's name in the database and as the base name of its picture file, so
// the two change together.
const QString kSampleCategory = QStringLiteral("银行票据");

} // namespace

// The # selectors match Qt object names, so renaming one of those widgets silently drops its rule.
// %HOME% is left in the text for the loader to replace, and both callers encode the result as GBK
// before writing.
QString ShippedSkin()
{
    return QStringLiteral(
        "/* Karvex2009 main window */\n"
        "QMainWindow { background: #e9f1f8; }\n"
        "QMenuBar { background: #f3f7fb; }\n"
        "QWidget#RzPanelTop { background: #1f6fa8; }\n"
        "QWidget#RzPanelLeft { background: #d6e6f3; }\n"
        "QWidget#RzPanelBottom { border-image: url(\"%HOME%/image/main/bottom.bmp\"); }\n"
        "QWidget#RzPanelBottom QLabel { color: white; }\n"
        "QToolButton#rbmpbtnprint, QToolButton#rzbmppjgl, QToolButton#RzBmpButton1, "
        "QToolButton#RzBmpButton4"
        " { border: none; }\n"
        "QToolButton#rbmpbtnprint:hover, QToolButton#rzbmppjgl:hover, "
        "QToolButton#RzBmpButton1:hover,"
        " QToolButton#RzBmpButton4:hover { background: #c3daee; }\n"
        "QToolButton#RzBmpButton5 { border: none; }\n");
}

Status InstallShippedResources(const Paths &paths)
{
    for (const auto &[relative, image] : artwork::shippedPictures()) {
        const QString path = paths.file(relative);
        // A picture already present is skipped, so one the user replaced survives, and a run after
        // a failure continues with the files still missing.
        if (QFileInfo::exists(path))
            continue;
        if (Status s = writeImage(path, image); !s)
            return s;
    }
    if (!QFileInfo::exists(paths.skinFile()))
        return writeBytes(paths.skinFile(), gbk::encode(ShippedSkin()));
    return Status::success();
}

// Each path joins the list only after its file is written. On failure the caller gets the error
// without the list, though files written before it remain in the folder.
Result<QStringList> WriteResources(const QString &folder)
{
    QStringList written;
    const QDir dir(folder);
    for (const auto &[relative, image] : artwork::shippedPictures()) {
        if (Status s = writeImage(dir.filePath(relative), image); !s)
            return s;
        written << relative;
    }
    const QString skin = QStringLiteral("skins/mxskin22.skn");
    if (Status s = writeBytes(dir.filePath(skin), gbk::encode(ShippedSkin())); !s)
        return s;
    written << skin;
    // Gives image/pjlb/银行票据.bmp.
    const QString category
        = QStringLiteral("image/pjlb/") + kSampleCategory + QStringLiteral(".bmp");
    if (Status s = writeImage(dir.filePath(category), artwork::categoryPicture(kSampleCategory));
        !s)
        return s;
    written << category;
    for (const SampleTemplate &t : sampleTemplates()) {
        const QString relative = QStringLiteral("Model/") + t.file;
        const std::unique_ptr<SurfaceModel> s = t.build();
        if (Status st = TemplateFile::write(*s, dir.filePath(relative)); !st)
            return st;
        written << relative;
    }
    return written;
}

namespace {

// Builds a statement such as "insert into 用途 (帐套编号, 用途) values (?, ?)", with the names quoted by
// the dialect and the values bound. Columns and values pair up by position and their counts are
// not compared, so keep both lists in the same order. The three-argument arg() substitutes in one
// pass, so a % inside a name is not expanded again.
db::DbError insertRow(
    db::Connection &c, const QString &table, const QStringList &columns, const QVariantList &values)
{
    const db::Dialect &d = c.dialect();
    QStringList cols;
    QStringList marks;
    for (const QString &col : columns) {
        cols << d.ident(col);
        marks << QStringLiteral("?");
    }
    return c.exec(
        QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(d.ident(table), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        values);
}

// Registers a run of bill numbers for a template, as an office does for a pad of forms
// just bought: the first number counted up, zero-padded to its length.
db::DbError registerBillNumbers(
    db::Connection &c, const QString &table, const QString &first, int count)
{
    // With first "00012345" and count 10 the run is 00012345 to 00012354.
    const db::DbResult<BillNumberRunOutcome> run = WriteBillNumberRun(
        c, BillNumberRun { table, QString(), first, count, QDate::currentDate() });
    if (!run.ok())
        return run.error;
    // Numbers that already exist come back in a successful result, not as a database error. They
    // are turned into one here so that the caller's transaction fails too.
    if (!run.value.existing.isEmpty())
        return db::DbError(db::DbErrorKind::Other, ExistingBillNumbersText(run.value.existing));
    return db::DbError();
}

const int kSampleBillNumbers = 10;

} // namespace

Result<QStringList> LoadSamples(Session &session, int accountSet)
{
    db::Connection &c = session.connection();
    const db::Dialect &d = c.dialect();
    const Paths &paths = session.paths();
    QStringList tables;

    // The category row stores this bare file name, while the file itself goes into the category
    // picture folder.
    const QString picture = kSampleCategory + QStringLiteral(".bmp");
    // Written before the transaction starts, so a failure here returns with no row inserted.
    if (Status s = writeImage(paths.categoryPictureDir() + QLatin1Char('/') + picture,
            artwork::categoryPicture(kSampleCategory));
        !s)
        return s;

    // The lambda sets this before each group of steps, so after an error it still names the group
    // that failed, as in "cannot load the sample master data: ...".
    QString failedStep;
    const db::DbError e = db::inTransaction(c, [&]() -> db::DbError {
        failedStep = QStringLiteral("category");
        // max() over an empty table is null, which gives the new category position 1; with a
        // highest position of 4 it gets 5 and so comes last.
        const db::DbResult<QVariant> top = c.scalar(
            QStringLiteral("select max(%1) from %2")
                .arg(d.ident(QStringLiteral("显示顺序")), d.ident(QStringLiteral("tb_pjzl"))));
        if (!top.ok())
            return top.error;
        const db::DbResult<qint64> category = d.insertReturningId(c, QStringLiteral("tb_pjzl"),
            { QStringLiteral("种类名称"), QStringLiteral("缩略图"), QStringLiteral("显示顺序"),
                QStringLiteral("打印方案") },
            { kSampleCategory, picture, top.value.isNull() ? 1 : top.value.toInt() + 1, -1 },
            QStringLiteral("种类编码"));
        if (!category.ok())
            return category.error;

        failedStep = QStringLiteral("master data");
        // Each row holds name, account and bank, in the order of the insert's columns. Accounts
        // are text: one of them has 21 digits, more than a 64-bit integer can hold.
        const QList<QStringList> customers {
            { QStringLiteral("华东机电设备有限公司"), QStringLiteral("6222020200112233445"),
                QStringLiteral("中国工商银行上海分行") },
            { QStringLiteral("北京远航物流有限公司"), QStringLiteral("110060149018800012345"),
                QStringLiteral("交通银行北京分行") },
            { QStringLiteral("广州南方纸业有限公司"), QStringLiteral("3602000109200123456"),
                QStringLiteral("中国银行广州分行") },
        };
        for (const QStringList &r : customers) {
            if (db::DbError x = insertRow(c, QStringLiteral("客户资料"),
                    { QStringLiteral("帐套编号"), QStringLiteral("客户名称"),
                        QStringLiteral("账号"), QStringLiteral("开户银行") },
                    { accountSet, r[0], r[1], r[2] });
                x.isError())
                return x;
        }
        for (const QString &p :
            { QStringLiteral("货款"), QStringLiteral("运输费"), QStringLiteral("服务费") }) {
            if (db::DbError x = insertRow(c, QStringLiteral("用途"),
                    { QStringLiteral("帐套编号"), QStringLiteral("用途") }, { accountSet, p });
                x.isError())
                return x;
        }
        // The company name is the same text that the voucher presets in its 付款人 field.
        if (db::DbError x = insertRow(c, QStringLiteral("公司资料"),
                { QStringLiteral("帐套编号"), QStringLiteral("公司名称"), QStringLiteral("账号"),
                    QStringLiteral("开户银行") },
                { accountSet, QStringLiteral("本公司"), QStringLiteral("6228480010012345678"),
                    QStringLiteral("中国农业银行杭州分行") });
            x.isError())
            return x;

        failedStep = QStringLiteral("templates");
        // One counter runs through all the shortcuts: the two templates get 1 and 2, the settings
        // entry after the loop gets 3.
        int order = 0;
        for (const SampleTemplate &t : sampleTemplates()) {
            const std::unique_ptr<SurfaceModel> s = t.build();
            // The category id has to be in the model before it is registered and written to its
            // file, since both steps work from this model.
            s->setModelIdx(int(category.value));
            const db::DbResult<QString> table = RegisterNewTemplate(c, *s, accountSet);
            if (!table.ok())
                return table.error;
            tables << table.value;
            if (db::DbError x
                = registerBillNumbers(c, table.value, t.firstBillNumber, kSampleBillNumbers);
                x.isError())
                return x;
            // The registered template's file, as an operator would export it.
            if (Status st = TemplateFile::write(*s, paths.modelDir() + QLatin1Char('/') + t.file);
                !st)
                return db::DbError(db::DbErrorKind::Other, st.error());
            // Registration returns the table name and not the row's ID, so the ID is looked up
            // through FileName, which holds that table name.
            const db::DbResult<QVariant> id = c.scalar(
                QStringLiteral("select %1 from %2 where %3 = ?")
                    .arg(d.ident(QStringLiteral("ID")), d.ident(QStringLiteral("T_Models")),
                        d.ident(QStringLiteral("FileName"))),
                { table.value });
            if (!id.ok())
                return id.error;
            if (db::DbError x = insertRow(c, QStringLiteral("tb_bomlink"),
                    { QStringLiteral("linkbm"), QStringLiteral("linkmc"),
                        QStringLiteral("isticket"), QStringLiteral("ModelSpace"),
                        QStringLiteral("orderIdx") },
                    { id.value.toString(), t.modelName, QStringLiteral("1"), accountSet, ++order });
                x.isError())
                return x;
        }
        // This shortcut opens no template: linkbm carries a fixed code in place of a template ID,
        // and isticket is 0 where the templates have 1.
        return insertRow(c, QStringLiteral("tb_bomlink"),
            { QStringLiteral("linkbm"), QStringLiteral("linkmc"), QStringLiteral("isticket"),
                QStringLiteral("ModelSpace"), QStringLiteral("orderIdx") },
            { QStringLiteral("PJ45"), QStringLiteral("系统设置[设置]"), QStringLiteral("0"),
                accountSet, ++order });
    });
    if (e.isError())
        return Status::failure(
            QStringLiteral("cannot load the sample %1: %2").arg(failedStep, e.text()));
    // Reached only when the transaction succeeded; names gathered before a failure are dropped
    // with the error return above.
    return tables;
}

// A failed query also returns 0, so callers cannot tell it from a table without account sets.
int DefaultAccountSet(Session &session)
{
    db::Connection &c = session.connection();
    const db::Dialect &d = c.dialect();
    QSqlQuery q(c.database());
    if (c.query(q,
             QStringLiteral("select %1, %2 from %3 order by %1")
                 .arg(d.ident(QStringLiteral("帐套编号")), d.ident(QStringLiteral("缺省")),
                     d.ident(QStringLiteral("tb_zt"))))
            .isError())
        return 0;
    // 0 stands for "not found yet" in both variables, so account sets are expected to have
    // non-zero numbers.
    int first = 0;
    int marked = 0;
    while (q.next()) {
        const int n = q.value(0).toInt();
        if (first == 0)
            first = n;
        const QVariant v = q.value(1);
        // Later marks overwrite earlier ones, and the rows come in ascending order, so with sets
        // 1, 2 and 3 of which 1 and 2 are marked the result is 2. Null, 0 and the text "false" do
        // not count as a mark.
        if (v.toBool() || v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            marked = n;
    }
    return marked != 0 ? marked : first;
}

// The text names both sample templates, so it has to follow changes to sampleTemplates().
QString SampleOfferText()
{
    return QStringLiteral(
        "这是一个新的程序目录。是否载入示例票据模板（银行转账凭证、转账支票）和示例资料？");
}

} // namespace kvx
