/*
 * Holds a query result in memory as rows of QVariant with a cursor, and writes edits of single
 * rows back to their table. An open runs the SELECT, copies its rows and puts the cursor on the
 * first; reads then come from those copies, or from the edit buffer while an edit is under way.
 * append() or edit() fills that buffer, setValue() changes it and marks the column, and post()
 * sends the marked columns as an INSERT or UPDATE. Moving the cursor posts a pending edit first,
 * and a failed post stops the move. With a key column, rows are rewritten, read back and matched
 * again after a requery by key; without one, by all their old values.
 */
#include "common/db/dataset.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSqlField>
#include <QSqlQuery>

namespace kvx::db {

namespace {

DbError misuse(const char *what)
{
    return DbError(DbErrorKind::Other, QLatin1String(what));
}

// Separates values to be compared as numbers from those to be compared as text. Bool is left out
// on purpose, as both callers handle it before they ask.
bool isNumberType(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// yes/no as the engines and the product's data hold it.
bool readBoolean(const QVariant &v)
{
    // NULL counts as false, so a caller that must tell NULL from false has to look at the raw
    // value.
    if (v.isNull())
        return false;
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    if (isNumberType(v.metaType().id()))
        return v.toDouble() != 0;
    // Text is matched without regard to case or outer blanks. Words other than those listed, such
    // as "no" or "f", fail the number parse below and give false, while "1" and "-1" give true and
    // "0.0" gives false.
    const QString t = v.toString().trimmed().toLower();
    if (t == u"true" || t == u"yes" || t == u"y" || t == u"t" || t == u"on")
        return true;
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && d != 0;
}

// Turns a date, a date with time or text into a QDateTime. NULL and unreadable text give an
// invalid QDateTime, which callers test with isValid().
QDateTime readDateTime(const QVariant &v)
{
    if (v.isNull())
        return QDateTime();
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return v.toDate().startOfDay();
    default:
        break;
    }
    const QString t = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!dt.isValid()) {
        // Last resort for text whose time part cannot be parsed: the first ten characters alone
        // are tried as a date. "2024-03-05 xx" thus becomes the start of 2024-03-05, and the rest
        // is dropped.
        const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        if (d.isValid())
            dt = d.startOfDay();
    }
    return dt;
}

QString dateText(const QDateTime &dt)
{
    if (!dt.isValid())
        return QString();
    // A time of exactly midnight is taken as a plain date, so 2024-03-05 00:00:00 prints as
    // "2024-03-05" while 00:00:01 on that day prints in full. Milliseconds are not printed.
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(Qt::ISODate);
    return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Builds the display text of a value, which is also what locate() compares for text searches. NULL
// gives a null string.
QString textOf(const QVariant &v, QMetaType type)
{
    if (v.isNull())
        return QString();
    const int id = v.metaType().id();
    // The column's type counts as well as the value's, so an integer 1 held in a Bool column shows
    // as "True" and not as "1".
    if (type.id() == QMetaType::Bool || id == QMetaType::Bool)
        return readBoolean(v) ? QStringLiteral("True") : QStringLiteral("False");
    if (id == QMetaType::QDate || id == QMetaType::QDateTime)
        return dateText(readDateTime(v));
    // Fifteen significant digits hide binary rounding: 0.30000000000000004 prints as "0.3".
    if (id == QMetaType::Double || id == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Compares a stored value with a searched one; the type of the searched value picks the way. NULL
// matches only NULL, unlike "=" in SQL.
bool sameValue(
    const QVariant &have, QMetaType type, const QVariant &want, bool caseInsensitive, bool partial)
{
    if (want.isNull())
        return have.isNull();
    if (have.isNull())
        return false;
    const int wantId = want.metaType().id();
    if (wantId == QMetaType::Bool)
        return readBoolean(have) == want.toBool();
    // A partial search skips the numeric comparison and goes by text prefix, so 12 then finds 125.
    // Otherwise the stored text "12.0" equals the number 12, and a stored value that is not a
    // number falls through to the text comparison.
    if (isNumberType(wantId) && !partial) {
        bool ok = false;
        const double d = have.toDouble(&ok);
        if (ok)
            return d == want.toDouble();
    }
    if (wantId == QMetaType::QDate || wantId == QMetaType::QDateTime)
        return readDateTime(have) == readDateTime(want);
    const QString text = textOf(have, type);
    const QString wanted = want.toString();
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return partial ? text.startsWith(wanted, cs) : text.compare(wanted, cs) == 0;
}

} // namespace

Dataset::Dataset(Connection &connection)
    : m_conn(&connection)
{
}

// Puts together the SELECT for openTable(). Only the table name is quoted by the dialect; m_where
// and m_orderBy go in as SQL text without their keywords, with the values for '?' kept in
// m_params.
QString Dataset::selectSql() const
{
    QString sql = QStringLiteral("SELECT * FROM ") + m_conn->dialect().ident(m_table);
    if (!m_where.trimmed().isEmpty())
        sql += QLatin1String(" WHERE ") + m_where;
    if (!m_orderBy.trimmed().isEmpty())
        sql += QLatin1String(" ORDER BY ") + m_orderBy;
    return sql;
}

// Runs the statement and replaces rows, fields and types with its result. The old contents are
// dropped even when the query fails, so callers must then leave the dataset closed. State and
// cursor are left to the caller.
DbError Dataset::load(const QString &sql, const QVariantList &params)
{
    QSqlQuery q;
    DbError e = m_conn->query(q, sql, params);
    m_rows.clear();
    m_fields.clear();
    m_types.clear();
    if (e.isError())
        return e;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        m_fields << rec.fieldName(i);
        m_types << rec.field(i).metaType();
    }
    while (q.next()) {
        // Marks come from a counter that a reload does not reset, so a mark given out earlier
        // cannot land on an unrelated new row.
        Row row { m_nextMark++, {} };
        row.values.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row.values << q.value(i);
        m_rows << row;
    }
    return DbError();
}

DbError Dataset::open(const QString &sql, const QVariantList &params)
{
    // Closing first also empties m_table and m_key, so nothing from an earlier openTable() stays
    // attached to the new result.
    close();
    m_sql = sql;
    m_params = params;
    if (DbError e = load(sql, params); e.isError())
        return e;
    m_state = State::Browse;
    first();
    return DbError();
}

DbError Dataset::openTable(
    const QString &table, const QString &where, const QVariantList &params, const QString &orderBy)
{
    close();
    // The name is checked before it is used to look up the key column or to build SQL.
    if (DbError e = Dialect::checkName(table); e.isError())
        return e;
    const DbResult<QString> key = m_conn->dialect().keyColumn(*m_conn, table);
    if (!key.ok())
        return key.error;
    m_table = table;
    m_where = where;
    m_orderBy = orderBy;
    m_params = params;
    m_sql = selectSql();
    if (DbError e = load(m_sql, params); e.isError()) {
        // The other fields may stay filled, since m_state is still Inactive and the next open
        // starts with close().
        m_table.clear();
        return e;
    }
    // The key is set only after the load has succeeded; an empty one makes keyColumn() return -1,
    // and post() and remove() then identify rows by all their values.
    m_key = key.value;
    m_state = State::Browse;
    first();
    return DbError();
}

void Dataset::close()
{
    m_state = State::Inactive;
    m_sql.clear();
    m_params.clear();
    m_table.clear();
    m_where.clear();
    m_orderBy.clear();
    m_key.clear();
    m_fields.clear();
    m_types.clear();
    m_rows.clear();
    m_editBuffer = Row();
    m_modified.clear();
    m_cur = 0;
    m_bof = m_eof = true;
}

// Runs the same statement again with the same parameters, keeping bookmarks and the cursor on
// their rows where the key allows it. A pending edit is posted first, and its failure leaves the
// dataset as it was; a failed reload closes it.
DbError Dataset::requery()
{
    if (m_state == State::Inactive)
        return misuse("dataset not open");
    if (DbError e = leaveEdit(); e.isError())
        return e;
    const int key = keyColumn();
    // Old marks by key text, collected before load() throws the rows away.
    QHash<QString, Bookmark> marks;
    QString currentKey;
    if (key >= 0) {
        for (const Row &row : std::as_const(m_rows))
            marks.insert(row.values.at(key).toString(), row.mark);
        if (!m_rows.isEmpty())
            currentKey = m_rows.at(m_cur).values.at(key).toString();
    }
    const int oldRow = m_cur;
    const bool wasEof = m_eof;
    const bool wasBof = m_bof;
    if (DbError e = load(m_sql, m_params); e.isError()) {
        close();
        return e;
    }
    int row = -1;
    const int newKey = keyColumn();
    if (newKey >= 0 && key >= 0) {
        for (int i = 0; i < m_rows.size(); ++i) {
            const QString k = m_rows.at(i).values.at(newKey).toString();
            // A row whose key was there before gets its old mark back, so a bookmark follows it to
            // a new position. If key 7 had mark 3 and now sits in another row, that row has mark 3
            // again; new keys keep their fresh marks.
            if (const auto it = marks.constFind(k); it != marks.constEnd())
                m_rows[i].mark = it.value();
            if (row < 0 && !currentKey.isNull() && k == currentKey)
                row = i;
        }
    }
    // Without a key, or when the current row has gone, the cursor keeps its old index, cut to the
    // new size: from index 9 with 5 rows left it goes to 4, and with no rows to 0.
    if (row < 0)
        row = qBound(0, oldRow, qMax(0, int(m_rows.size()) - 1));
    m_cur = row;
    // The end flags survive only if the cursor is still on the matching end row; an empty result
    // sets both.
    m_bof = m_rows.isEmpty() || (wasBof && row == 0);
    m_eof = m_rows.isEmpty() || (wasEof && row == m_rows.size() - 1);
    return DbError();
}

// Clamps the index into the rows, giving 0 when there are none. It leaves m_bof and m_eof alone,
// so the caller must set them.
void Dataset::setCurrent(int row)
{
    m_cur = qBound(0, row, qMax(0, int(m_rows.size()) - 1));
}

int Dataset::keyColumn() const
{
    return m_key.isEmpty() ? -1 : fieldIndex(m_key);
}

// Each cursor move and requery() pass through here, so unsaved values are posted before the
// current row can change. If the post fails, the edit stays open and the caller must not move.
DbError Dataset::leaveEdit()
{
    if (m_state == State::Edit || m_state == State::Insert)
        return post();
    return DbError();
}

void Dataset::first()
{
    if (leaveEdit().isError())
        return;
    // An empty result has both flags set, so a loop that runs until the end flag is set does not
    // start.
    m_cur = 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

void Dataset::next()
{
    if (leaveEdit().isError())
        return;
    if (m_cur + 1 < m_rows.size()) {
        ++m_cur;
        m_bof = m_eof = false;
    } else {
        // The end flag is set only by a step past the last row, and the cursor stays on that row.
        // With 3 rows, the third next() after first() sets it, so a loop over the flag sees each
        // row once.
        m_eof = true;
    }
}

void Dataset::prior()
{
    if (leaveEdit().isError())
        return;
    if (m_cur > 0 && !m_rows.isEmpty()) {
        --m_cur;
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

void Dataset::last()
{
    if (leaveEdit().isError())
        return;
    m_cur = qMax(0, int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.isEmpty();
}

bool Dataset::moveTo(int row)
{
    if (row < 0 || row >= m_rows.size() || leaveEdit().isError())
        return false;
    m_cur = row;
    // Clears both flags even on the first or last row; they tell of a move to or past an end, not
    // of the row number.
    m_bof = m_eof = false;
    return true;
}

bool Dataset::locate(
    const QStringList &columns, const QVariantList &values, bool caseInsensitive, bool partial)
{
    // The pending edit is posted before the search, so the comparison sees the stored values and
    // moveTo() below finds nothing left to post.
    if (columns.isEmpty() || columns.size() != values.size() || leaveEdit().isError())
        return false;
    QVector<int> index;
    for (const QString &name : columns) {
        const int i = fieldIndex(name);
        if (i < 0)
            return false;
        index << i;
    }
    // The search starts at the first row, not at the cursor, and stops at the first row where each
    // column matches. The cursor stays put when there is no match.
    for (int r = 0; r < m_rows.size(); ++r) {
        bool all = true;
        for (int k = 0; k < index.size() && all; ++k)
            all = sameValue(m_rows.at(r).values.at(index.at(k)), m_types.at(index.at(k)),
                values.at(k), caseInsensitive, partial);
        if (all)
            return moveTo(r);
    }
    return false;
}

Dataset::Bookmark Dataset::bookmark() const
{
    // 0 stands for "no row". During an insert this is still the mark of the row that was current
    // before append().
    return m_rows.isEmpty() ? 0 : m_rows.at(m_cur).mark;
}

bool Dataset::gotoBookmark(Bookmark mark)
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows.at(r).mark == mark)
            return moveTo(r);
    return false;
}

// Finds a column by name without regard to case; with duplicate names the first wins. It returns
// -1 for an unknown name, which the value readers turn into a null value.
int Dataset::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The one place that decides between edit buffer and stored row for the value readers. The
// reference is good only until the rows or the buffer change; the static empty list serves a
// dataset without rows.
const QVector<QVariant> &Dataset::currentValues() const
{
    static const QVector<QVariant> none;
    if (m_state == State::Edit || m_state == State::Insert)
        return m_editBuffer.values;
    if (m_rows.isEmpty())
        return none;
    return m_rows.at(m_cur).values;
}

QVariant Dataset::value(int column) const
{
    const QVector<QVariant> &values = currentValues();
    if (column < 0 || column >= values.size())
        return QVariant();
    return values.at(column);
}

QVariant Dataset::value(const QString &column) const
{
    return value(fieldIndex(column));
}

QString Dataset::asString(int column) const
{
    if (column < 0 || column >= m_types.size())
        return QString();
    return textOf(value(column), m_types.at(column));
}

QVariant Dataset::valueAt(int row, int column) const
{
    // The row being edited shows its unsaved values in a grid-like read. A row being inserted has
    // no index yet, so in that state the stored rows are shown unchanged.
    if (row == m_cur && m_state == State::Edit)
        return value(column);
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return QVariant();
    return m_rows.at(row).values.at(column);
}

QString Dataset::textAt(int row, int column) const
{
    if (column < 0 || column >= m_types.size())
        return QString();
    return textOf(valueAt(row, column), m_types.at(column));
}

QString Dataset::asString(const QString &column) const
{
    return asString(fieldIndex(column));
}

int Dataset::asInteger(int column) const
{
    const QVariant v = value(column);
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (ok)
        return int(n);
    // Text that is not a whole number is read as a double and cut towards zero, so "12.9" gives
    // 12; text that is no number gives 0.
    return int(v.toString().trimmed().toDouble());
}

int Dataset::asInteger(const QString &column) const
{
    return asInteger(fieldIndex(column));
}

double Dataset::asFloat(const QString &column) const
{
    const QVariant v = value(column);
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    return v.toString().trimmed().toDouble();
}

QDate Dataset::asDate(const QString &column) const
{
    return readDateTime(value(column)).date();
}

QDateTime Dataset::asDateTime(const QString &column) const
{
    return readDateTime(value(column));
}

bool Dataset::asBoolean(const QString &column) const
{
    return readBoolean(value(column));
}

QByteArray Dataset::asBytes(const QString &column) const
{
    const QVariant v = value(column);
    if (v.metaType().id() == QMetaType::QByteArray)
        return v.toByteArray();
    // Values of other types are handed out as the UTF-8 bytes of their text; NULL gives an empty
    // array.
    return v.toString().toUtf8();
}

// Fits a value set by the caller to the column before it is sent: "yes" for a Bool column becomes
// true, and date text for a date column becomes a QDateTime. Text that cannot be read as a date
// goes on unchanged, leaving the engine to judge it.
QVariant Dataset::toColumnType(int column, const QVariant &value) const
{
    if (value.isNull() || column < 0 || column >= m_types.size())
        return value;
    switch (m_types.at(column).id()) {
    case QMetaType::Bool:
        return readBoolean(value);
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        if (value.metaType().id() == QMetaType::QString) {
            const QDateTime dt = readDateTime(value);
            return dt.isValid() ? QVariant(dt) : value;
        }
        return value;
    default:
        return value;
    }
}

// Fetches one row anew by its key, so that post() can show what the database really stored. It
// needs m_table and m_key to be set, and reports a missing row as an error.
DbResult<QVector<QVariant>> Dataset::readRow(const QVariant &key)
{
    DbResult<QVector<QVariant>> r;
    const Dialect &d = m_conn->dialect();
    QSqlQuery q;
    r.error = m_conn->query(q,
        QStringLiteral("SELECT * FROM %1 WHERE %2=?").arg(d.ident(m_table), d.ident(m_key)),
        { key });
    if (!r.ok())
        return r;
    if (!q.next()) {
        r.error = misuse("the row is no longer in the table");
        return r;
    }
    const QSqlRecord rec = q.record();
    r.value.resize(m_fields.size());
    for (int i = 0; i < rec.count(); ++i) {
        // Values are placed by column name, not by position, so they land in the order of m_fields
        // even if the table's columns now come in another order. Unknown columns are skipped.
        const int at = fieldIndex(rec.fieldName(i));
        if (at >= 0)
            r.value[at] = q.value(i);
    }
    return r;
}

DbError Dataset::append()
{
    if (!isOpen() || !isEditable())
        return misuse("dataset cannot be edited");
    if (DbError e = leaveEdit(); e.isError())
        return e;
    // The new row lives only in the buffer until post(), which gives it its real mark. m_rows and
    // m_cur stay untouched, so cancel() returns to the row that was current before.
    m_editBuffer = Row { 0, QVector<QVariant>(m_fields.size()) };
    m_modified = QVector<bool>(m_fields.size(), false);
    m_state = State::Insert;
    return DbError();
}

DbError Dataset::edit()
{
    if (!isOpen() || !isEditable())
        return misuse("dataset cannot be edited");
    // A second call during an edit or insert must not refill the buffer, as that would lose the
    // values already set.
    if (m_state == State::Edit || m_state == State::Insert)
        return DbError();
    if (m_rows.isEmpty())
        return misuse("no row to edit");
    m_editBuffer = m_rows.at(m_cur);
    m_modified = QVector<bool>(m_fields.size(), false);
    m_state = State::Edit;
    return DbError();
}

DbError Dataset::setValue(const QString &column, const QVariant &value)
{
    if (m_state != State::Edit && m_state != State::Insert)
        return misuse("dataset not in edit mode");
    const int i = fieldIndex(column);
    if (i < 0)
        return DbError(DbErrorKind::NoSuchColumn, QStringLiteral("no such column: %1").arg(column));
    m_editBuffer.values[i] = value;
    // Marks the column even if the value is equal to the old one; post() sends the marked columns
    // only.
    m_modified[i] = true;
    return DbError();
}

// Writes the buffer to the table and returns to Browse. On a failure before that, state and buffer
// stay as they are, so the caller can correct the values and post again or cancel.
DbError Dataset::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return DbError();
    const Dialect &d = m_conn->dialect();
    const int key = keyColumn();
    QStringList names;
    QVariantList values;
    // Leaving out untouched columns lets an INSERT take the table's defaults and keeps an UPDATE
    // from overwriting columns the caller did not set.
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!m_modified.at(i))
            continue;
        names << m_fields.at(i);
        values << toColumnType(i, m_editBuffer.values.at(i));
    }

    if (m_state == State::Insert) {
        const DbResult<qint64> id = d.insertReturningId(*m_conn, m_table, names, values, m_key);
        if (!id.ok())
            return id.error;
        // Fallback if there is no key or the row cannot be read back: the insert has already
        // succeeded, so the values as entered are kept instead of reporting an error.
        QVector<QVariant> stored = m_editBuffer.values;
        if (key >= 0) {
            // Read back so that the counter and the defaults show.
            const DbResult<QVector<QVariant>> row = readRow(id.value);
            if (row.ok())
                stored = row.value;
        }
        // The new row goes to the end whatever the ORDER BY says; requery() puts it in its sorted
        // place.
        m_rows.append(Row { m_nextMark++, stored });
        m_cur = int(m_rows.size()) - 1;
        m_bof = m_eof = false;
        m_state = State::Browse;
        m_editBuffer = Row();
        return DbError();
    }

    // An edit in which nothing was set sends no statement and just returns to Browse.
    if (!names.isEmpty()) {
        QStringList sets;
        for (const QString &name : std::as_const(names))
            sets << d.ident(name) + QLatin1String("=?");
        QStringList where;
        const QVector<QVariant> &old = m_rows.at(m_cur).values;
        if (key >= 0) {
            where << d.ident(m_key) + QLatin1String("=?");
            // The old key finds the row, since the edit may have changed it. It must come after
            // the SET values, as parameters are bound by position: "SET Name=? WHERE Id=?" takes
            // the new name, then 7.
            values << old.at(key);
        } else {
            // Without a key the row is found by all its old values.
            for (int i = 0; i < m_fields.size(); ++i) {
                // In SQL a comparison with NULL by "=" is never true, so NULL needs IS NULL. That
                // form has no '?', so no value may be added for it.
                if (old.at(i).isNull()) {
                    where << d.ident(m_fields.at(i)) + QLatin1String(" IS NULL");
                } else {
                    where << d.ident(m_fields.at(i)) + QLatin1String("=?");
                    values << old.at(i);
                }
            }
        }
        QSqlQuery q;
        DbError e = m_conn->query(q,
            QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                .arg(d.ident(m_table), sets.join(QLatin1String(", ")),
                    where.join(QLatin1String(" AND "))),
            values);
        if (e.isError())
            return e;
        // An UPDATE that matches no row is not an error to the engine, so the count is what shows
        // that the row was deleted or changed elsewhere.
        if (q.numRowsAffected() == 0)
            return misuse("the row is no longer in the table");
        QVector<QVariant> stored = m_editBuffer.values;
        if (key >= 0) {
            // The buffer's key is used here, not the old one, because after the UPDATE the row is
            // stored under the new key.
            const DbResult<QVector<QVariant>> row = readRow(m_editBuffer.values.at(key));
            if (row.ok())
                stored = row.value;
        }
        m_rows[m_cur].values = stored;
    }
    m_state = State::Browse;
    m_editBuffer = Row();
    return DbError();
}

void Dataset::cancel()
{
    if (m_state == State::Edit || m_state == State::Insert)
        m_state = State::Browse;
    // m_modified is left as it is; append() and edit() set it up anew before it is used again.
    m_editBuffer = Row();
}

// Deletes the current row from the table and then from memory. An insert in progress is merely
// dropped, with nothing sent; an edit in progress is discarded and its row deleted.
DbError Dataset::remove()
{
    if (!isOpen() || !isEditable())
        return misuse("dataset cannot be edited");
    if (m_state == State::Insert) {
        cancel();
        return DbError();
    }
    cancel();
    if (m_rows.isEmpty())
        return misuse("no row to delete");
    const Dialect &d = m_conn->dialect();
    const int key = keyColumn();
    // A reference into m_rows, so it must not be used once the row has been removed below.
    const QVector<QVariant> &old = m_rows.at(m_cur).values;
    QStringList where;
    QVariantList values;
    if (key >= 0) {
        where << d.ident(m_key) + QLatin1String("=?");
        values << old.at(key);
    } else {
        // Same search by all old values as in post(), with IS NULL for the empty ones.
        for (int i = 0; i < m_fields.size(); ++i) {
            if (old.at(i).isNull()) {
                where << d.ident(m_fields.at(i)) + QLatin1String(" IS NULL");
            } else {
                where << d.ident(m_fields.at(i)) + QLatin1String("=?");
                values << old.at(i);
            }
        }
    }
    DbError e = m_conn->exec(QStringLiteral("DELETE FROM %1 WHERE %2")
                                 .arg(d.ident(m_table), where.join(QLatin1String(" AND "))),
        values);
    if (e.isError())
        return e;
    m_rows.removeAt(m_cur);
    // The index now points at the following row; after deleting the last of 5 rows it is cut from
    // 4 to 3.
    setCurrent(m_cur);
    m_bof = m_rows.isEmpty();
    m_eof = m_rows.isEmpty();
    return DbError();
}

DbError Dataset::loadFromFile(const QString &column, const QString &path)
{
    if (m_state != State::Edit && m_state != State::Insert)
        return misuse("dataset not in edit mode");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return DbError(
            DbErrorKind::Other, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    // The whole file goes into the edit buffer as bytes and reaches the database only with post().
    return setValue(column, file.readAll());
}

DbError Dataset::saveToFile(const QString &column, const QString &path) const
{
    if (fieldIndex(column) < 0)
        return DbError(DbErrorKind::NoSuchColumn, QStringLiteral("no such column: %1").arg(column));
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves an existing file intact. A write error is remembered and makes commit() fail,
    // which is why write() itself is not checked.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return DbError(DbErrorKind::Other,
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    file.write(asBytes(column));
    if (!file.commit())
        return DbError(DbErrorKind::Other,
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return DbError();
}

} // namespace kvx::db
