#include "workspace/printflow.h"

#include "app/runsql.h"
#include "app/session.h"
#include "app/systemparameters.h"
#include "templates/elements/surfacemodel.h"
#include "templates/print/printrenderer.h"
#include "templates/print/reportoutput.h"

namespace kvx {

PrintFlow::PrintFlow(Session &session, SurfaceModel &surface, ReportOutput &output)
    : m_session(session)
    , m_surface(surface)
    , m_output(output)
{
}

void PrintFlow::setBill(const QString &tableName, int recordId, bool saved)
{
    m_table = tableName;
    m_recordId = recordId;
    m_saved = saved;
}

void PrintFlow::setShiftsMm(double left, double top)
{
    m_shiftLeftMm = left;
    m_shiftTopMm = top;
}

Status PrintFlow::checkTable() const
{
    const db::DbError e = db::Dialect::checkName(m_table);
    return e.isError() ? Status::failure(e.text()) : Status::success();
}

bool PrintFlow::lookupScheme(Outcome &stop)
{
    if (!LookupPrinterScheme(m_session, m_surface.modelIdx(), m_surface.height())) {
        stop = Outcome::Failed;
        return false;
    }
    const PrintSettings &p = m_session.print();
    if (p.noSchemeFound) {
        m_session.messages().information(QStringLiteral("请您先到系统管理中设置一台打印机!"));
        stop = Outcome::NoScheme;
        return false;
    }
    m_options = PrintRenderOptions();
    m_options.printerName = p.printerName;
    m_options.paperNumber = p.paperNumber;
    m_options.paperWidthMm = p.paperWidthMm;
    m_options.paperLengthMm = p.paperLengthMm;
    m_options.orientation = p.orientation;
    m_options.offsetX = p.offsetX;
    m_options.offsetY = p.offsetY;
    m_options.title = m_surface.modelName();
    return true;
}

void PrintFlow::applyShifts()
{
    m_surface.setMLeft(MmToPixels(m_shiftLeftMm, m_session.pixelsPerInch()));
    m_surface.setMTop(MmToPixels(m_shiftTopMm, m_session.pixelsPerInch()));
}

void PrintFlow::markPrinted()
{
    // Runs inside the engine's notice: failures are shown, never thrown.
    m_printed = true;
    if (m_recordId <= 0)
        return;
    const Status safe = checkTable();
    if (!safe.ok()) {
        m_session.messages().error(QStringLiteral("数据表操作失败！"));
        return;
    }
    const db::Dialect &d = m_session.connection().dialect();
    RunSql(m_session,
           QStringLiteral("update %1 set %2 = 1 where %3 = ?")
               .arg(d.ident(m_table), d.ident(QStringLiteral("StateIdx")), d.ident(QStringLiteral("ID"))),
           {m_recordId});
}

bool PrintFlow::deleteRow(int id)
{
    if (!checkTable().ok()) {
        m_session.messages().error(QStringLiteral("数据表操作失败！"));
        return false;
    }
    const db::Dialect &d = m_session.connection().dialect();
    return RunSql(m_session,
                  QStringLiteral("delete from %1 where %2 = ?").arg(d.ident(m_table), d.ident(QStringLiteral("ID"))),
                  {id});
}

PrintFlow::Outcome PrintFlow::print()
{
    if (m_save) {
        const Result<int> saved = m_save(m_recordId);
        if (!saved.ok())
            return Outcome::Failed;
        m_recordId = saved.value();
        m_saved = true;
    }
    m_printed = false;
    Outcome stop = Outcome::Failed;
    if (!lookupScheme(stop))
        return stop; // the bill stays saved and unprinted
    applyShifts();

    report::Report report = PrintRenderer::buildReport(m_surface, m_options);
    report.setAfterPrint([this] { markPrinted(); });
    const Status st = m_output.print(report, PrintRenderer::renderOptions(m_surface));
    if (!st.ok()) {
        m_session.messages().error(st.error());
        return Outcome::Failed;
    }
    return m_printed ? Outcome::Printed : Outcome::NotPrinted;
}

PrintFlow::Outcome PrintFlow::preview()
{
    Outcome stop = Outcome::Failed;
    if (!lookupScheme(stop))
        return stop; // nothing saved

    bool createdRow = false;
    if (!m_saved) {
        if (!m_save)
            return Outcome::Failed;
        const Result<int> saved = m_save(m_recordId);
        if (!saved.ok())
            return Outcome::Failed;
        m_recordId = saved.value();
        m_saved = true;
        createdRow = true;
    }

    m_printed = false;
    applyShifts();
    report::Report report = PrintRenderer::buildReport(m_surface, m_options);
    report.setAfterPrint([this] { markPrinted(); });
    const Status st = m_output.preview(report, PrintRenderer::renderOptions(m_surface), m_parent);
    if (!st.ok())
        m_session.messages().error(st.error());

    if (createdRow && !m_printed) {
        // the preview made the row only to show it: the bill is unsaved again
        if (deleteRow(m_recordId)) {
            m_recordId = 0;
            m_saved = false;
        }
    }
    if (!st.ok())
        return Outcome::Failed;
    return m_printed ? Outcome::Printed : Outcome::NotPrinted;
}

} // namespace kvx
