// Pictures of the real windows for the manual: a new program folder with the sample
// templates and a few bills, each window opened on it offscreen, grabbed and written
// as a PNG. The build runs it, so the pictures always show the program as built.
#include "admin/windows/tfrm_backup.h"
#include "admin/windows/tfrm_pjpz.h"
#include "admin/windows/tfrm_qx.h"
#include "admin/windows/tfrm_restore.h"
#include "admin/windows/tfrm_syspara.h"
#include "admin/windows/tfrm_user.h"
#include "admin/windows/tfrm_zlgl.h"
#include "admin/windows/tfrm_ztlist.h"
#include "app/displaymode.h"
#include "app/loginmodel.h"
#include "app/productdatabase.h"
#include "app/session.h"
#include "app/systemparameters.h"
#include "app/windows/tfrmlogin.h"
#include "app/workspacerequest.h"
#include "common/db/connection.h"
#include "common/ui/recordingmessages.h"
#include "desk/deskfunctions.h"
#include "desk/tfrmmain.h"
#include "records/windows/tfrm_noprintticketlist.h"
#include "records/windows/tfrm_printlog.h"
#include "records/windows/tfrm_ticketlist.h"
#include "records/windows/tfrm_ticketno.h"
#include "resources/shippedresources.h"
#include "templates/elements/elementlookup.h"
#include "templates/elements/surfacemodel.h"
#include "templates/file/templateregistry.h"
#include "workspace/billfill.h"
#include "workspace/billrecord.h"
#include "workspace/linkedfields.h"
#include "workspace/printersource.h"
#include "workspace/windows/tfrm_addprinter.h"
#include "workspace/windows/tfrm_calibrate.h"
#include "workspace/windows/tfrm_modelspace.h"
#include "workspace/windows/tfrm_revisions.h"
#include "workspace/windows/tfrm_setprinter.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <functional>
#include <memory>

namespace {

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

// Reports one fixed size and agrees to any change without making it, so what the main window is
// told does not depend on the machine that builds the manual.
class FixedDisplay : public kvx::DisplayModeService
{
public:
    QSize currentSize() override { return QSize(1280, 1024); }
    bool setSize(const QSize &) override { return true; }
};

// What a clerk would type into the sample templates.
QList<QPair<QString, QString>> sampleValues(const QString &modelName, int n)
{
    // The bills carry the date of the run, so pictures that show it differ from one day to the
    // next.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // n keeps the bills of one template apart: 1 gives 10203041 and 2 gives 10203042.
    const QString number = QString::number(10203040 + n);
    // Each pair is a field name and its text, and the names must match those in the template. The
    // cheque calls its date 出票日期 and gets no account or bank fields; any other template gets the
    // longer list below.
    if (modelName == QStringLiteral("转账支票"))
        return { { QStringLiteral("出票日期"), today }, { QStringLiteral("票据号码"), number },
            { QStringLiteral("收款人"), QStringLiteral("北京远航物流有限公司") },
            { QStringLiteral("金额"), QStringLiteral("8800.00") },
            { QStringLiteral("英文金额"), QStringLiteral("8800.00") },
            { QStringLiteral("用途"), QStringLiteral("运输费") } };
    return { { QStringLiteral("日期"), today }, { QStringLiteral("票据号码"), number },
        { QStringLiteral("付款账号"), QStringLiteral("6228480010012345678") },
        { QStringLiteral("付款银行"), QStringLiteral("中国农业银行杭州分行") },
        { QStringLiteral("收款人"), QStringLiteral("华东机电设备有限公司") },
        { QStringLiteral("收款账号"), QStringLiteral("6222020200112233445") },
        { QStringLiteral("收款银行"), QStringLiteral("中国工商银行上海分行") },
        { QStringLiteral("金额"), QStringLiteral("12345.60") },
        { QStringLiteral("英文金额"), QStringLiteral("12345.60") },
        { QStringLiteral("用途"), QStringLiteral("货款") } };
}

// One bill saved on a template as the fill window saves it; its ID, or 0.
qint64 saveBill(kvx::Session &session, kvx::Messages &messages, const QString &table, int n)
{
    // The lookup takes the account set number from the session's login, so main has to set it
    // before the first bill is saved.
    kvx::DbElementLookup lookup(session.connection(), session.login().accountSetNumber,
        session.flags().PShareZlb, &messages);
    kvx::SurfaceModel surface;
    // Fills the surface and also returns the template's row, whose model name decides which sample
    // values are used.
    const kvx::Result<kvx::TemplateRow> row
        = kvx::OpenBillTemplate(session, table, surface, lookup);
    if (!row.ok()) {
        err() << table << ": " << row.error() << Qt::endl;
        return 0;
    }
    const kvx::BillSettings settings
        = kvx::BillSettings::read(kvx::TemplateSettingsPath(session.paths(), table));
    // The order matters: the surface is set up as a new bill first, the sample values go in next,
    // and the save takes the surface as it then stands.
    kvx::InitNewBill(surface, settings);
    // A bill that cannot be filled is given up with 0, which main takes as "no bill" and carries
    // on.
    if (!kvx::FillBill(surface, sampleValues(row->modelName, n), &session.connection()))
        return 0;
    kvx::BillSaveOptions options;
    options.saveCustomer = settings.saveCustomer;
    options.savePurpose = settings.savePurpose;
    const kvx::Result<qint64> id = kvx::SaveBillRecord(session, table, 0, surface, options);
    if (!id.ok()) {
        err() << table << ": " << id.error() << Qt::endl;
        return 0;
    }
    return id.value();
}

// Looks the display name up in T_Models by the template's table name. The dialect quotes the
// identifiers and the table name is bound as a value; a failed query gives an empty string.
QString modelNameOf(kvx::Session &session, const QString &table)
{
    const kvx::db::Dialect &d = session.connection().dialect();
    const kvx::db::DbResult<QVariant> r = session.connection().scalar(
        QStringLiteral("select %1 from %2 where %3 = ?")
            .arg(d.ident(QStringLiteral("ModelName")), d.ident(QStringLiteral("T_Models")),
                d.ident(QStringLiteral("FileName"))),
        { table });
    return r.ok() ? r.value.toString() : QString();
}

// Takes the pictures one after another and remembers how they went. A picture that fails sets
// m_failed for good but does not stop the later ones, so main can ignore what grab returns and ask
// failed() once at the end.
class Shots
{
public:
    explicit Shots(const QString &out)
        : m_out(out)
    {
    }

    // Shows the window, lets it settle, writes <name>.png. The window is kept to the
    // end of the process: its teardown is no part of its picture, and a fault there must
    // not cost the build its manual.
    bool grab(const QString &name, QWidget *made, const QSize &size = QSize(), int settleMs = 100)
    {
        QWidget &window = *made;
        if (size.isValid())
            window.resize(size);
        window.show();
        // Some windows fill themselves after showing (the login checks the database
        // password on a worker thread first).
        QElapsedTimer settle;
        // The clock starts after show, and the loop body runs at least once, so even a settle time
        // of 0 gets one round of events. The short sleep leaves worker threads time to deliver
        // their results between rounds.
        settle.start();
        do {
            QApplication::processEvents();
            QThread::msleep(10);
        } while (settle.elapsed() < settleMs);
        // Grabbed while the window is still shown; hiding comes after, so that it does not stay
        // open beside the next one.
        const QPixmap picture = window.grab();
        window.hide();
        const QString file = QDir(m_out).filePath(name + QStringLiteral(".png"));
        // An empty picture and a file that cannot be written count alike: the name is not added to
        // the written list.
        if (picture.isNull() || !picture.save(file, "PNG")) {
            err() << "cannot write " << file << Qt::endl;
            m_failed = true;
            return false;
        }
        m_written << name;
        return true;
    }
    bool failed() const { return m_failed; }
    const QStringList &written() const { return m_written; }

private:
    QString m_out;
    QStringList m_written;
    bool m_failed = false;
};

} // namespace

// Each stage needs the one before it: folder, database, account set, sample templates, login,
// bills, and then the windows that show them. Wrong usage returns 2; a failed stage or a missing
// picture returns 1.
int main(int argc, char *argv[])
{
    // Nothing here chooses a platform, so drawing without a display has to be asked for from
    // outside, by QT_QPA_PLATFORM or a -platform argument. Qt takes its own options out before
    // arguments() is read.
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--out"));
    // "--out" as the last word has no folder after it and is refused like a missing one.
    if (at < 0 || at + 1 >= args.size()) {
        err() << "usage: manualshots --out DIR" << Qt::endl;
        return 2;
    }
    const QString out = args.at(at + 1);
    if (!QDir().mkpath(out)) {
        err() << "cannot create " << out << Qt::endl;
        return 1;
    }

    // Removed with all it holds when main returns. It is declared before the session, so the
    // session is destroyed first.
    QTemporaryDir temp;
    const kvx::Paths paths(temp.path() + QStringLiteral("/kvxdesk"));
    if (const kvx::Status s = kvx::InstallShippedResources(paths); !s) {
        err() << s.error() << Qt::endl;
        return 1;
    }
    if (const kvx::Status s = paths.ensureLayout(); !s) {
        err() << s.error() << Qt::endl;
        return 1;
    }
    // Messages are recorded instead of shown as boxes, so no question can stop an unattended run;
    // the login below reads its reason from here.
    kvx::RecordingMessages messages;
    kvx::Session session(paths, messages);
    const kvx::ProductDatabase::Outcome o = kvx::ProductDatabase::open(session, true);
    if (!o.ok()) {
        err() << "cannot create the database: " << o.reason << Qt::endl;
        return 1;
    }
    kvx::LoadSystemParameters(session);
    const int accountSet = kvx::DefaultAccountSet(session);
    // Set by hand ahead of the login, because saveBill reads it from the session.
    session.login().accountSetNumber = QString::number(accountSet);
    const kvx::Result<QStringList> tables = kvx::LoadSamples(session, accountSet);
    // Loading that succeeds but brings no template is a failure too, since the windows below need
    // one; first() further down relies on the list not being empty.
    if (!tables.ok() || tables.value().isEmpty()) {
        err() << "no sample templates: " << (tables.ok() ? QString() : tables.error()) << Qt::endl;
        return 1;
    }
    const QString table = tables.value().first();
    const QString modelName = modelNameOf(session, table);

    Shots shots(out);
    // Taken before the login further down. It gets 2000 ms instead of the usual 100, because this
    // window goes on working on a thread after it is shown.
    shots.grab(QStringLiteral("login"), new kvx::Tfrmlogin(session), QSize(), 2000);

    // Logged in as the administrator, who has every right.
    kvx::LoginModel loginModel(session);
    loginModel.prepare();
    // The operator is found by the displayed name. If none matches, the model keeps the choice it
    // had and the login decides.
    for (int i = 0; i < loginModel.operators().size(); ++i)
        if (loginModel.operators().at(i).text == QStringLiteral("系统管理员"))
            loginModel.setOperatorIndex(i);
    if (!loginModel.login(QString())) {
        err() << "login refused: " << messages.lastText() << Qt::endl;
        return 1;
    }

    // Two bills per template: one left pre-issued, one marked printed.
    qint64 firstBill = 0;
    for (const QString &t : tables.value()) {
        // A bill that could not be saved comes back as 0 and does not end the run; the next
        // template is still tried.
        const qint64 id = saveBill(session, messages, t, 1);
        const qint64 printed = saveBill(session, messages, t, 2);
        if (!firstBill)
            firstBill = id;
        const kvx::db::Dialect &d = session.connection().dialect();
        if (!printed)
            continue;
        // The state is written straight into the template's own table, so the bill counts as
        // printed without any print job. Table and column names are quoted by the dialect and the
        // ID is bound.
        const kvx::db::DbError e
            = session.connection().exec(QStringLiteral("update %1 set %2 = 1 where %3 = ?")
                                            .arg(d.ident(t), d.ident(QStringLiteral("StateIdx")),
                                                d.ident(QStringLiteral("ID"))),
                { printed });
        // Only reported: the bill then keeps its earlier state and the pictures are still taken.
        if (e.isError())
            err() << t << ": " << e.text() << Qt::endl;
    }

    // This and functions are handed to the main window, which is hidden but never destroyed. They
    // live to the end of main, because events processed during later grabs can still reach that
    // window.
    FixedDisplay display;
    kvx::DeskFunctions functions(session);
    shots.grab(
        QStringLiteral("main"), new kvx::Tfrmmain(session, display, &functions), QSize(1024, 740));
    {
        // Each request has its own block, so nothing set for the design window carries over into
        // the fill window.
        kvx::WorkspaceRequest r;
        r.mode = kvx::WorkspaceRequest::Design;
        r.displayName = modelName;
        r.tableName = table;
        shots.grab(
            QStringLiteral("design"), new kvx::TFrm_ModelSpace(session, r), QSize(1100, 760));
    }
    {
        kvx::WorkspaceRequest r;
        r.mode = kvx::WorkspaceRequest::Fill;
        r.displayName = modelName;
        r.tableName = table;
        // Opens the workspace on a bill saved above rather than on an empty one; it is 0 when no
        // bill could be saved.
        r.recordId = int(firstBill);
        shots.grab(QStringLiteral("fill"), new kvx::TFrm_ModelSpace(session, r), QSize(1100, 760));
    }
    shots.grab(QStringLiteral("revisions"),
        new kvx::Tfrm_revisions(
            session, table, [](int) {}, [](int) { return false; }));
    // Shared by the two printer windows below and, like display, kept until main ends.
    const kvx::SystemPrinterSource printers;
    shots.grab(QStringLiteral("setprinter"), new kvx::Tfrm_setprinter(session, printers));
    int schemeId = 0;
    {
        const kvx::db::Dialect &d = session.connection().dialect();
        // min over a table without rows gives NULL, which toInt turns into 0, the same value a
        // failed query leaves. Otherwise the scheme with the lowest ID is used for both windows
        // that need one.
        const kvx::db::DbResult<QVariant> scheme = session.connection().scalar(
            QStringLiteral("select min(%1) from %2")
                .arg(d.ident(QStringLiteral("ID")), d.ident(QStringLiteral("tb_setprinter"))));
        schemeId = scheme.ok() ? scheme.value.toInt() : 0;
    }
    shots.grab(QStringLiteral("addprinter"), new kvx::Tfrm_addprinter(session, printers, schemeId));
    shots.grab(QStringLiteral("calibrate"), new kvx::Tfrm_calibrate(session, schemeId));
    // This list and the next open on the first template's table, where the loop above saved one
    // bill left as it was and one marked printed.
    shots.grab(QStringLiteral("ticketlist"), new kvx::Tfrm_ticketlist(session, 0, table),
        QSize(1000, 600));
    shots.grab(QStringLiteral("noprintticketlist"),
        new kvx::TFrm_NoPrintTicketlist(session, 0, table), QSize(1000, 600));
    shots.grab(QStringLiteral("printlog"), new kvx::Tfrm_printlog(session), QSize(1000, 560));
    // From here on no size is passed, so each window is pictured at the size it gives itself.
    shots.grab(QStringLiteral("ticketno"), new kvx::Tfrm_ticketno(session));
    shots.grab(QStringLiteral("pjpz"), new kvx::Tfrm_pjpz(session));
    shots.grab(QStringLiteral("zlgl"), new kvx::Tfrm_zlgl(session));
    shots.grab(QStringLiteral("user"), new kvx::Tfrm_user(session));
    shots.grab(QStringLiteral("qx"), new kvx::Tfrm_qx(session));
    shots.grab(QStringLiteral("ztlist"), new kvx::Tfrm_ztlist(session));
    shots.grab(QStringLiteral("syspara"), new kvx::Tfrm_syspara(session));
    shots.grab(QStringLiteral("backup"), new kvx::Tfrm_backup(session));
    shots.grab(QStringLiteral("restore"), new kvx::Tfrm_restore(session));

    // Closed by hand while the database file still exists; the temporary folder goes when main
    // returns, and the windows are never destroyed.
    session.connection().close();
    // One missing picture fails the whole run, though those that were written stay in the output
    // folder.
    if (shots.failed())
        return 1;
    // The names go to stdout without their extension, in the order taken and parted by spaces;
    // complaints go to stderr, so this line stays usable on its own.
    QTextStream(stdout) << shots.written().join(QLatin1Char(' ')) << Qt::endl;
    return 0;
}
