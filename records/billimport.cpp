/*
 * Turns a CSV stream into saved bills in two stages. The header is checked against the opened
 * template before any transaction begins; then the table is locked and the rows pass one by one
 * through a single shared surface, which is renewed, filled and saved for each. Messages raised on
 * the way go to a recorder, which supplies the reason when a save fails and is replayed to the
 * session once the transaction has succeeded. A failing row ends the transaction with an error,
 * and its text goes back to the caller.
 */
#include "records/billimport.h"

#include "app/session.h"
#include "common/db/connection.h"
#include "common/ui/recordingmessages.h"
#include "records/cachedlookup.h"
#include "records/templaterun.h"
#include "workspace/billfill.h"
#include "workspace/billrecord.h"

#include <QBuffer>
#include <QIODevice>

#include <optional>

namespace kvx {

namespace {

QString lineText(int line)
{
    return QStringLiteral("第 %1 行：").arg(line);
}

} // namespace

Result<QList<qint64>> ImportBillsCsv(Session &session, const QString &table, QIODevice &csv)
{
    using R = Result<QList<qint64>>;
    if (!csv.isOpen() && !csv.open(QIODevice::ReadOnly))
        return R::failure(csv.errorString());
    CsvReader reader(csv);
    QStringList header;
    if (!reader.next(header))
        return R::failure(
            reader.error().isEmpty() ? QStringLiteral("文件中没有标题行") : reader.error());
    const int headerLine = reader.line();

    // Nothing is shown while the table is locked; what the rows show waits.
    RecordingMessages held;
    // Declared after the recorder it is given, so it is destroyed first and does not outlive the
    // pointer.
    TemplateRun run(session);
    if (const Status st = run.open(table, &held); !st)
        return R::failure(st.error());
    SurfaceModel &surface = run.surface();
    for (int i = 0; i < header.size(); ++i) {
        const QString caption = header.at(i).trimmed();
        if (caption.isEmpty())
            return R::failure(lineText(headerLine) + QStringLiteral("第 %1 列没有标题").arg(i + 1));
        if (!surface.findByCaption(caption))
            return R::failure(
                lineText(headerLine) + caption + QStringLiteral("：模板中没有此组件"));
        // Case is ignored: "Name" and "NAME" in one header count as the same caption.
        for (int j = 0; j < i; ++j)
            if (header.at(j).trimmed().compare(caption, Qt::CaseInsensitive) == 0)
                return R::failure(lineText(headerLine) + caption + QStringLiteral("：标题重复"));
        // The trimmed caption replaces the raw one because FillBill is given it for every row.
        header[i] = caption;
    }

    const BillSettings settings = BillSettings::read(run.settingsPath());
    BillSaveOptions options;
    options.saveCustomer = settings.saveCustomer;
    options.savePurpose = settings.savePurpose;

    // The surface now points at a local object, so it must be given the session's messages again
    // before this function returns.
    surface.setMessages(&held);
    db::Connection &c = session.connection();
    QList<qint64> ids;
    QString refusal;
    const db::DbError e = db::inTransaction(c, [&]() -> db::DbError {
        if (db::DbError e = c.dialect().lockForWrite(c, table); e.isError())
            return e;
        // Read once for every row: the table cannot change while it is locked.
        const db::DbResult<BillTableShape> shape = ReadBillTableShape(c, table);
        if (!shape.ok())
            return shape.error;
        QStringList fields;
        while (reader.next(fields)) {
            const QString where = lineText(reader.line());
            // Keeps the text with its line number outside the lambda and returns an error, which
            // is what makes the transaction fail.
            auto refuse = [&](const QString &why) {
                refusal = where + why;
                return db::DbError(db::DbErrorKind::Other, refusal);
            };
            if (fields.size() != header.size())
                return refuse(QStringLiteral("有 %1 个字段，标题行有 %2 个")
                                  .arg(fields.size())
                                  .arg(header.size()));
            // Empty fields are left out, so whatever InitNewBill set for those elements stays.
            QList<QPair<QString, QString>> values;
            for (int i = 0; i < header.size(); ++i)
                if (!fields.at(i).isEmpty())
                    values.append({ header.at(i), fields.at(i) });
            if (const Status st = run.freshElements(); !st)
                return refuse(st.error());
            InitNewBill(surface, settings);
            if (const Status st = FillBill(surface, values, &c); !st)
                return refuse(st.error());
            // Marks where this row's save messages start: with 3 already held and 2 added by the
            // save, only entries 3 and 4 explain the refusal.
            const qsizetype before = held.shown.size();
            const Result<qint64> id
                = SaveBillRecordStep(session, held, table, 0, surface, options, &shape.value);
            if (!id.ok()) {
                QStringList why;
                for (qsizetype i = before; i < held.shown.size(); ++i)
                    why << held.shown.at(i).text;
                return refuse(why.isEmpty() ? id.error() : why.join(u'；'));
            }
            run.lookup().billSaved(surface, options.saveCustomer, options.savePurpose);
            ids << id.value();
        }
        // The loop also ends when reading fails; without this test a file broken halfway would
        // commit the rows read so far.
        if (!reader.error().isEmpty()) {
            refusal = reader.error();
            return db::DbError(db::DbErrorKind::Other, refusal);
        }
        return db::DbError();
    });
    surface.setMessages(&session.messages());
    if (e.isError())
        return R::failure(refusal.isEmpty() ? e.text() : refusal);
    // What the rows showed on their way, now that the table is free again.
    for (const RecordingMessages::Shown &m : std::as_const(held.shown))
        session.messages().show(m.caption, m.text, m.icon);
    // A file with only a header gets this far with a successful but empty transaction.
    if (ids.isEmpty())
        return R::failure(QStringLiteral("文件中没有票据行"));
    return ids;
}

} // namespace kvx
