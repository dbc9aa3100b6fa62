/*
 * Keeps the categories in the database together with a cached list of them in display order.
 * reload fills that cache, and indexOf and the move methods work on it, so it has to be loaded
 * before they are used. read, save and remove go straight to the table and leave the cache as it
 * is, so a caller needs reload to see their changes in the list. Saving also copies a chosen
 * thumbnail into the picture folder and stores just its file name in the row.
 */
#include "app/categorystore.h"

#include "app/printerschemestore.h"
#include "app/runsql.h"
#include "app/session.h"
#include "common/db/dataset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kvx {

namespace {

const QString kTable = QStringLiteral("tb_pjzl");
const QString kCode = QStringLiteral("种类编码");
const QString kName = QStringLiteral("种类名称");
const QString kPicture = QStringLiteral("缩略图");
const QString kOrder = QStringLiteral("显示顺序");
const QString kScheme = QStringLiteral("打印方案");

// Reads fields by name from the dataset's current row, so the query must select all of these
// columns and the caller must have checked that there is a row.
CategoryRow rowOf(const db::Dataset &q)
{
    CategoryRow r;
    r.code = q.asInteger(kCode);
    r.name = q.asString(kName);
    r.picture = q.asString(kPicture);
    r.order = q.asInteger(kOrder);
    // A null scheme becomes -1, which keeps it apart from a stored scheme 0.
    r.scheme = q.isNull(kScheme) ? -1 : q.asInteger(kScheme);
    return r;
}

} // namespace

CategoryStore::CategoryStore(Session &session)
    : m_session(session)
{
}

bool CategoryStore::reload()
{
    // Cleared first, so a failed query leaves an empty list and not the previous one.
    m_rows.clear();
    const db::Dialect &d = m_session.connection().dialect();
    db::Dataset q(m_session.connection());
    if (!RunSql(m_session, q,
            QStringLiteral("select * from %1 order by %2").arg(d.ident(kTable), d.ident(kOrder))))
        return false;
    // The rows arrive sorted by display order, so an index in m_rows is a display position;
    // swapWith finds the neighbour that way.
    for (q.first(); !q.eof(); q.next())
        m_rows.append(rowOf(q));
    return true;
}

int CategoryStore::indexOf(int code) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].code == code)
            return i;
    return -1;
}

CategoryRow CategoryStore::read(int code)
{
    const db::Dialect &d = m_session.connection().dialect();
    db::Dataset q(m_session.connection());
    // A failed query and an unknown code give the same blank row with code 0, the value save
    // treats as a new category.
    if (!RunSql(m_session, q,
            QStringLiteral("select * from %1 where %2 = ?").arg(d.ident(kTable), d.ident(kCode)),
            { code })
        || q.isEmpty())
        return CategoryRow { 0, {}, {}, 0, -1 };
    return rowOf(q);
}

// Derives the file name from the category name: "a/b" becomes "a_b.bmp", an empty name "_.bmp" and
// ".." becomes "_...bmp".
QString CategoryStore::pictureFileName(const QString &categoryName)
{
    QString name;
    for (const QChar c : categoryName.trimmed()) {
        // Separators, drive colons, wildcards and control characters never reach the
        // file name, so no category name can point outside the picture folder.
        const bool bad = c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\')
            || c == QLatin1Char(':') || c == QLatin1Char('*') || c == QLatin1Char('?')
            || c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>')
            || c == QLatin1Char('|') || c.category() == QChar::Other_Control;
        name += bad ? QLatin1Char('_') : c;
    }
    // A leading dot would hide the file or, as "..", name the parent folder.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QLatin1Char('_'));
    return name + QStringLiteral(".bmp");
}

// Code 0 in the draft inserts a row, another code updates that row. Returns the category's code,
// or 0 on failure after the error was reported; nameMissing is set to true just for the empty
// name, so the caller can tell that case apart.
int CategoryStore::save(const CategoryDraft &draft, bool *nameMissing)
{
    if (nameMissing)
        *nameMissing = false;
    Messages &m = m_session.messages();
    if (draft.name.isEmpty()) {
        m.error(QStringLiteral("请输入种类名称！"), QStringLiteral("错误"));
        if (nameMissing)
            *nameMissing = true;
        return 0;
    }

    // The picture is copied before the row is written, so a failed copy ends the save without a
    // row that names a file never stored.
    QString picture;
    bool pictureChosen = false;
    if (!draft.chosenPicture.isEmpty()) {
        const QFileInfo source(draft.chosenPicture);
        // A file of exactly MaxPictureBytes is refused too. A missing file has size 0, passes this
        // test and is reported by the open below.
        if (source.size() >= MaxPictureBytes) {
            m.error(
                QStringLiteral("缩略图大小不能大于1MB,请重新选择缩略图！"), QStringLiteral("错误"));
            return 0;
        }
        QFile in(draft.chosenPicture);
        if (!in.open(QIODevice::ReadOnly)) {
            m.error(QStringLiteral("缩略图文件无法读取！"), QStringLiteral("错误"));
            return 0;
        }
        // The read is capped as well, so a file that grows after the size check can't bring in
        // more than the limit.
        const QByteArray bytes = in.read(MaxPictureBytes);
        picture = pictureFileName(draft.name);
        const QString folder = m_session.paths().categoryPictureDir();
        // The result isn't checked here because a folder that can't be created makes the open
        // below fail.
        QDir().mkpath(folder);
        QSaveFile out(folder + QLatin1Char('/') + picture);
        // QSaveFile writes to a temporary file and replaces the target on commit, so an existing
        // thumbnail survives a failed write.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
            m.error(QStringLiteral("缩略图无法复制到图片目录！"), QStringLiteral("错误"));
            return 0;
        }
        pictureChosen = true;
    }

    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    // Columns and values are parallel lists bound by position, so they must grow together. A
    // picture or scheme that isn't added here is left out of the statement, and an update then
    // keeps what is stored.
    QStringList columns { kName };
    QVariantList values { draft.name };
    if (pictureChosen) {
        columns << kPicture;
        values << picture;
    }
    if (m_session.flags().PSetPrinter) {
        columns << kScheme;
        values << draft.scheme;
    }

    if (draft.code == 0) {
        db::Dataset q(c);
        if (!RunSql(m_session, q,
                QStringLiteral("select max(%1) from %2").arg(d.ident(kOrder), d.ident(kTable))))
            return 0;
        // max() over an empty table yields one row holding null, so the first category gets order
        // 1; with a highest order of 7 the new one gets 8 and goes to the end.
        const QVariant top = q.isEmpty() ? QVariant() : q.value(0);
        columns << kOrder;
        values << (top.isNull() ? 1 : top.toInt() + 1);
        const db::DbResult<qint64> id = d.insertReturningId(c, kTable, columns, values, kCode);
        if (!id.ok()) {
            ShowSqlError(m, id.error);
            return 0;
        }
        return int(id.value);
    }

    QStringList sets;
    for (const QString &col : columns)
        sets << d.ident(col) + QStringLiteral(" = ?");
    // The code goes last because its placeholder in the where clause follows those of the set
    // list.
    values << draft.code;
    if (!RunSql(m_session,
            QStringLiteral("update %1 set %2 where %3 = ?")
                .arg(d.ident(kTable), sets.join(QStringLiteral(", ")), d.ident(kCode)),
            values))
        return 0;
    return draft.code;
}

// Returns false when the operator declines, when rows in T_Models still refer to the category, and
// when a statement fails. The reference count is taken before the delete, so a category in use
// stays.
bool CategoryStore::remove(int code)
{
    Messages &m = m_session.messages();
    if (!m.question(QStringLiteral("是否要删除此信息！")))
        return false;
    const db::Dialect &d = m_session.connection().dialect();
    db::Dataset q(m_session.connection());
    if (!RunSql(m_session, q,
            QStringLiteral("select count(*) from %1 where %2 = ?")
                .arg(d.ident(QStringLiteral("T_Models")), d.ident(QStringLiteral("ModelIdx"))),
            { code }))
        return false;
    if (!q.isEmpty() && q.asInteger(0) != 0) {
        m.information(QStringLiteral("该类别的票据不为空,不能删除！"));
        return false;
    }
    return RunSql(m_session,
        QStringLiteral("delete from %1 where %2 = ?").arg(d.ident(kTable), d.ident(kCode)),
        { code });
}

// Exchanges the display orders of a row and its neighbour, with step -1 for up and 1 for down.
// Returns false without touching the table when the code isn't in the cached list or the row is
// already at that end.
bool CategoryStore::swapWith(int code, int step)
{
    const int i = indexOf(code);
    const int j = i + step;
    // The test on i is needed besides those on j: an unknown code gives i = -1, and with step 1 j
    // would be 0, a valid index.
    if (i < 0 || j < 0 || j >= m_rows.size())
        return false;
    const db::Dialect &d = m_session.connection().dialect();
    const QString sql = QStringLiteral("update %1 set %2 = ? where %3 = ?")
                            .arg(d.ident(kTable), d.ident(kOrder), d.ident(kCode));
    const CategoryRow a = m_rows[i];
    const CategoryRow b = m_rows[j];
    // Equal orders (rows added elsewhere) would not move; the list position decides then.
    int orderA = b.order;
    // Orders 2 and 3 are simply exchanged. If both are 3, moving up gives the moved row 2 and
    // moving down gives it 4, while the neighbour keeps 3.
    int orderB = a.order;
    if (orderA == orderB)
        orderA += step;
    const bool ok
        = RunSql(m_session, sql, { orderA, a.code }) && RunSql(m_session, sql, { orderB, b.code });
    // Read again whether or not the updates succeeded, so the cached list shows the orders
    // actually stored.
    reload();
    return ok;
}

bool CategoryStore::moveUp(int code)
{
    return swapWith(code, -1);
}

bool CategoryStore::moveDown(int code)
{
    return swapWith(code, 1);
}

// Pairs each scheme's id with its printer text, sorted by id. A failed query returns an empty
// list, the same as having no schemes.
QList<QPair<int, QString>> CategoryStore::printerSchemes()
{
    QList<QPair<int, QString>> list;
    const db::Dialect &d = m_session.connection().dialect();
    db::Dataset q(m_session.connection());
    if (!RunSql(m_session, q,
            QStringLiteral("select %1, %2 from %3 order by %1")
                .arg(d.ident(PrinterSchemeStore::idColumn()),
                    d.ident(PrinterSchemeStore::printerColumn()),
                    d.ident(PrinterSchemeStore::table()))))
        return list;
    for (q.first(); !q.eof(); q.next())
        list.append({ q.asInteger(0), q.asString(1) });
    return list;
}

} // namespace kvx
