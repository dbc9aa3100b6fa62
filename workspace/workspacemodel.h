#pragma once

#include "app/workspacerequest.h"
#include "common/core/result.h"
#include "common/db/dberror.h"
#include "templates/file/templatefile.h"
#include "workspace/billfill.h"
#include "workspace/linkedfields.h"
#include "workspace/printflow.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kvx {

class DbElementLookup;
class ReportOutput;
class Session;
class SurfaceModel;
class TMyElement;

// One button of the design tool bar's element group.
struct ElementTool
{
    QString caption; // "标签"
    QString className; // the surface's pending kind; empty for "无"
    bool marksUnsaved; // every tool but "无" and "号码诓"
};
// "无", "标签", "编辑", ... "条形码", then "号码诓", in button order.
const QList<ElementTool> &ElementTools();

// Captions of the elements the fill window works with (edits, drop-downs, amount
// cells, tick boxes, labels, number boxes, dates), in element-list order.
QStringList WorkspaceCaptionList(const SurfaceModel &surface);

// Gives tab position n to the first input element whose SaveTabOrder is n, for
// n = 0, 1, ... until a number no element has (at most 1000).
void ApplySavedTabOrder(SurfaceModel &surface);

// What a design key does to the current element's bounds: arrows move by a pixel,
// Shift with an arrow makes it narrower/wider or shorter/taller. Ctrl+Right and Tab
// only repaint (same bounds). nullopt for every other key.
std::optional<QRect> DesignKeyBounds(const QRect &bounds, int key, Qt::KeyboardModifiers modifiers);

// The fill window's part of the template's settings file.
struct WorkspaceSettings : BillSettings
{
    int shiftLeftMm = 0; // lt/l
    int shiftTopMm = 0; // lt/t
    bool maximised = false; // zdh/iszdh

    static constexpr int ShiftLimit = 500;
    static WorkspaceSettings read(const QString &path);
};

// The bill workspace without its widgets: the modes, the opening steps, the template
// save with its registration, the closing question, the bill save and print flow,
// the settings file and the result code. The window shows it and forwards to it.
class WorkspaceModel
{
public:
    WorkspaceModel(Session &session, SurfaceModel &surface, const WorkspaceRequest &request);
    ~WorkspaceModel();

    // How a template file gets into the surface; the window passes its designer's
    // reader so that the views follow. Default: straight into the model.
    using TemplateReader = std::function<Result<TemplateReadReport>(
        const TemplateSections &file, const TemplateReadOptions &)>;
    void setTemplateReader(TemplateReader reader) { m_reader = std::move(reader); }

    Session &session() const { return m_session; }
    SurfaceModel &surface() const { return m_surface; }
    const WorkspaceRequest &request() const { return m_request; }
    // The master-data lookups of the fill mode (set on the surface); nullptr in design.
    DbElementLookup *lookup() const { return m_lookup.get(); }

    int mode() const { return m_mode; }
    bool designMode() const { return m_mode != WorkspaceRequest::Fill; }
    QString caption() const { return m_caption; }
    QString tableName() const { return m_table; }
    qint64 recordId() const { return m_recordId; }
    bool billSaved() const { return m_billSaved; }
    bool templateSaved() const { return m_templateSaved; }
    int result() const { return m_result; }
    void setResult(int code) { m_result = code; }
    // The window is to close itself 100 ms from now, without the save question.
    bool closingItself() const { return m_closingItself; }
    void closeItself() { m_closingItself = true; }

    // Ini/<table>.ini
    QString settingsPath() const;

    // --- opening ----------------------------------------------------------------------
    // Loads the template named by the table name ("模板不存在" and closing itself when
    // the registry has no such row), in design or fill state by the mode.
    bool loadTemplate();
    // Mode 0: the properties dialog "设置" was confirmed (result 1) or cancelled.
    void newTemplateConfirmed();
    // Mode 0 and 1 after loading: tab order, unsaved for a new template.
    void beginDesign();
    // Mode 2 after loading: tab order, caption list, print items, the record, the
    // settings file and the element initialisation.
    void beginFill();

    // --- design -------------------------------------------------------------------------
    // A tool of ElementTools() was pressed: sets the pending kind and marks unsaved.
    void chooseTool(int index);
    // The surface reported a change.
    void templateChanged() { m_templateSaved = false; }
    // "另存" is offered once the template has a registry row.
    bool saveAsAllowed() const { return m_mode == WorkspaceRequest::Design && !viewOnly(); }
    // "保存": registers a new template on its first save, writes the registry row and
    // brings the bill data table in line. Messages by error kind; false on failure.
    bool saveTemplate();
    // A kept revision opened for viewing: nothing is saved, nothing asks before closing.
    bool viewOnly() const
    {
        return m_request.mode == WorkspaceRequest::Design && m_request.revision > 0;
    }
    // "恢复": the kept revision becomes the layout in the surface and is saved, so the
    // layout it replaces is kept in turn. False when it could not be read or saved.
    bool restoreRevision(int number);
    // "导出": writes the template file.
    Status exportTemplate(const QString &path);
    // Applies a design key to the current element with a selection frame; false
    // when there is none or the key is no design key.
    bool designKey(int key, Qt::KeyboardModifiers modifiers);

    // --- closing ------------------------------------------------------------------------
    // Asks before changes are lost: "是否需要保存修改?" for an unsaved design and
    // "是否保存当前票据?" for a bill changed since it was opened or saved, both Yes /
    // No / Cancel. Yes saves, No discards. False keeps the window open: after Cancel,
    // and after a save that failed, which would otherwise lose the work.
    bool confirmClose();

    // --- fill -----------------------------------------------------------------------------
    const WorkspaceSettings &settings() const { return m_settings; }
    QStringList captionList() const { return m_captions; }
    // Data elements the print items hide in the fill window.
    const QSet<TMyElement *> &hiddenElements() const { return m_hidden; }
    void applyPrintItems();

    // Bottom bar: each change writes the settings file at once.
    bool setShifts(int leftMm, int topMm);
    bool setSaveCustomer(bool on);
    bool setSavePurpose(bool on);
    bool setMaximised(bool on); // takes effect at the next opening

    // The element with the keyboard focus, as the window sees it. The tool buttons take
    // no focus, so saving and printing leave it first (an amount typed there is read
    // into its words and cells) and enter it again afterwards.
    void setFocusedElement(TMyElement *element);
    TMyElement *focusedElement() const;
    // A value a save would write differs from the bill as it was opened or last saved.
    bool billChanged() const;

    // "保存(&S)" (report true) and the save step of printing.
    bool saveBill(bool report);
    // "打印(&P)" / "预览(&W)". Printing at once ends with result 0 and closing itself.
    // A bill already printed (StateIdx 1) is printed again only after the operator
    // says so.
    PrintFlow::Outcome print(ReportOutput &output);
    PrintFlow::Outcome preview(ReportOutput &output, QWidget *parent = nullptr);
    // The outcome of the last print or preview for the status line.
    QString printStatus() const { return m_printStatus; }

    // The older revision the bill is shown and printed with (the operator chose the
    // layout it was printed on); 0 for the current layout.
    int printRevision() const { return m_printRevision; }
    // The bill is the unprinted copy "重新套打" made of a printed one: it carries the
    // revision its original was printed with, so its print is journalled as a copy.
    bool reprintCopy() const { return m_reprintCopy; }

    // "票据设计" in the fill window: the template is designed in a design window of
    // its own (result WorkspaceDesignTemplate), then the bill is filled again.
    bool designOffered() const;
    WorkspaceRequest designRequest() const;
    // The fill window after the design window (which may have renamed the template):
    // the same bill when it was saved, else a new one.
    WorkspaceRequest fillAgainRequest(const QString &tableName, const QString &caption) const;
    // "设置关联项 " accepted: the new link is in the settings.
    void companyLinkChanged();

private:
    Result<TemplateReadReport> readInto(
        const TemplateSections &file, const TemplateReadOptions &options);
    void initialiseElements();
    bool reportTemplateError(const db::DbError &error);
    PrintFlow::Outcome runFlow(ReportOutput &output, QWidget *parent, bool printing);
    bool storeBill(bool report);
    QVariantList billValues() const;
    bool printedBefore();
    // The layout the fill window shows: the current file, or the revision the bill was
    // printed with when the operator wants it. Empty after a failure already shown.
    QByteArray billLayout(const QByteArray &current);
    // Leaves the focused element and gives it back (nullptr when none).
    TMyElement *leaveFocused();
    void enterAgain(TMyElement *element);

    Session &m_session;
    SurfaceModel &m_surface;
    WorkspaceRequest m_request;
    TemplateReader m_reader;
    std::unique_ptr<DbElementLookup> m_lookup;
    int m_mode;
    QString m_caption;
    QString m_table;
    qint64 m_recordId = 0;
    bool m_billSaved = false;
    bool m_templateSaved = true;
    bool m_reportSaves = false;
    int m_result = WorkspaceClosed;
    bool m_closingItself = false;
    WorkspaceSettings m_settings;
    QStringList m_captions;
    QSet<TMyElement *> m_hidden;
    QPointer<TMyElement> m_focused;
    QVariantList m_savedValues; // the bill as opened or last saved
    QString m_printStatus;
    int m_printRevision = 0;
    bool m_reprintCopy = false;
};

} // namespace kvx
