/*
 * Holds the one scheme being edited and keeps the paper list and the selected index in step with
 * its printer and paper code. startNew or startEdit fills the scheme, the setters bring numbers
 * into range before they store them, and save posts the result through PrinterSchemeStore. An
 * index means nothing in another printer's list, so the list is rebuilt first and the paper then
 * found again by its code.
 */
#include "workspace/printerschemeeditor.h"

#include "app/runsql.h"
#include "app/session.h"
#include "common/report/report.h"
#include "workspace/printersource.h"

#include <algorithm>

namespace kvx {

PrinterSchemeEditorModel::PrinterSchemeEditorModel(Session &session, const PrinterSource &printers)
    : m_session(session)
    , m_printers(printers)
{
    startNew();
}

void PrinterSchemeEditorModel::startNew()
{
    m_scheme = PrinterScheme();
    // The default printer is chosen already, with its papers: most offices have one.
    m_scheme.printerName = m_printers.defaultPrinter();
    if (m_scheme.printerName.trimmed().isEmpty())
        m_papers = PrinterSource::fixedPapers();
    else
        rebuildPapers(m_scheme.printerName);
    selectPaperCode(m_scheme.paperCode);
}

bool PrinterSchemeEditorModel::startEdit(int id)
{
    // Loaded before anything is assigned: when the read fails, the scheme and papers held so far
    // stay as they were.
    const db::DbResult<PrinterScheme> r = PrinterSchemeStore(m_session).load(id);
    if (!r.ok()) {
        ShowSqlError(m_session.messages(), r.error);
        return false;
    }
    m_scheme = r.value;
    rebuildPapers(m_scheme.printerName);
    selectPaperCode(m_scheme.paperCode);
    return true;
}

QString PrinterSchemeEditorModel::caption() const
{
    return isNew() ? QStringLiteral("增加打印方案") : QStringLiteral("修改打印方案");
}

QStringList PrinterSchemeEditorModel::printers() const
{
    return m_printers.printers();
}

void PrinterSchemeEditorModel::choosePrinter(const QString &name)
{
    m_scheme.printerName = name;
    // The paper is carried over by code. If A4 stood at index 2 in the old list and stands at 0 in
    // the new one, the index becomes 0; if the new printer lacks it, the index becomes -1 and the
    // scheme still keeps the code.
    const int code = m_scheme.paperCode;
    rebuildPapers(name);
    selectPaperCode(code);
}

void PrinterSchemeEditorModel::rebuildPapers(const QString &printer)
{
    m_papers = printer.trimmed().isEmpty() ? PrinterSource::fixedPapers()
                                           : m_printers.papers(printer.trimmed());
    if (m_papers.isEmpty() || m_papers.last().code != report::paper::Custom)
        m_papers.append({ QStringLiteral("自定义"), report::paper::Custom });
}

// The first entry with the code wins. An index of -1 means the list has no such paper, and
// customSizeEnabled is then false.
void PrinterSchemeEditorModel::selectPaperCode(int code)
{
    m_paperIndex = -1;
    for (int i = 0; i < m_papers.size(); ++i) {
        if (m_papers.at(i).code == code) {
            m_paperIndex = i;
            break;
        }
    }
}

void PrinterSchemeEditorModel::setPaperIndex(int index)
{
    // An index outside the list, such as -1 for no selection, changes nothing, so the scheme keeps
    // its last paper code.
    if (index < 0 || index >= m_papers.size())
        return;
    m_paperIndex = index;
    m_scheme.paperCode = m_papers.at(index).code;
}

bool PrinterSchemeEditorModel::customSizeEnabled() const
{
    // By code rather than by place: the fixed list has 自定义 third, not last.
    return m_paperIndex >= 0 && m_papers.at(m_paperIndex).code == report::paper::Custom;
}

void PrinterSchemeEditorModel::setPaperLength(double mm)
{
    // Out of range is corrected, not refused: 6000 is stored as 5000 and -3 as 0.
    m_scheme.paperLength = std::clamp(mm, 0.0, double(MaxPaperMm));
}

void PrinterSchemeEditorModel::setPaperWidth(double mm)
{
    m_scheme.paperWidth = std::clamp(mm, 0.0, double(MaxPaperMm));
}

void PrinterSchemeEditorModel::setLeftRight(int mm)
{
    m_scheme.leftRight = std::clamp(mm, -MaxShiftMm, MaxShiftMm);
}

void PrinterSchemeEditorModel::setUpDown(int mm)
{
    // stepUpDown comes through here too, so the arrows stop at -500 and 500.
    m_scheme.upDown = std::clamp(mm, -MaxShiftMm, MaxShiftMm);
}

void PrinterSchemeEditorModel::setDirection(int direction)
{
    // 0 is landscape; whatever else comes in is stored as 1, portrait.
    m_scheme.direction = direction == 0 ? 0 : 1;
}

void PrinterSchemeEditorModel::setAlignment(int alignment)
{
    m_scheme.alignment = std::clamp(alignment, 0, 2);
}

PrinterSchemeEditorModel::SaveResult PrinterSchemeEditorModel::save()
{
    Messages &m = m_session.messages();
    if (m_scheme.printerName.trimmed().isEmpty()) {
        m.information(QStringLiteral("您没有设置打印机"));
        return SaveResult::NoPrinter;
    }
    // Read before m_scheme is replaced below, because isNew goes by the id and the message needs
    // the state before the save.
    const bool wasNew = isNew();
    // The store works on a copy, so a failed save leaves the edited scheme untouched for another
    // try.
    PrinterScheme s = m_scheme;
    const db::DbError e = PrinterSchemeStore(m_session).save(s);
    if (e.isError()) {
        ExplainPostError(
            m, e, PrinterSchemeStore::valueColumns(), { PrinterSchemeStore::idColumn() });
        return SaveResult::Failed;
    }
    m_scheme = s;
    m.information(
        wasNew ? QStringLiteral("打印方案设置成功！") : QStringLiteral("打印方案修改成功！"));
    return SaveResult::Saved;
}

} // namespace kvx
