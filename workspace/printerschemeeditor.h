#pragma once

#include "common/report/printerpapers.h"
#include "workspace/printerscheme.h"

#include <QList>
#include <QStringList>

namespace kvx {

class PrinterSource;
class Session;

// The scheme editor's state and behaviour ("增加打印方案" / "修改打印方案"); the
// window only shows it.
class PrinterSchemeEditorModel
{
public:
    PrinterSchemeEditorModel(Session &session, const PrinterSource &printers);

    // A new scheme: 纵向, 居下, 缺省 ticked, the source's default printer with its
    // papers and A4 (without one: no printer, the fixed paper list).
    void startNew();
    // An existing scheme: every value from its row, the papers of its printer with
    // its paper selected by code. False (message shown) when the row cannot be read.
    bool startEdit(int id);

    bool isNew() const { return m_scheme.id == 0; }
    QString caption() const;
    const PrinterScheme &scheme() const { return m_scheme; }

    QStringList printers() const;
    // Typed text: kept as it is, the paper list stays.
    void setPrinterText(const QString &name) { m_scheme.printerName = name; }
    // Chosen from the drop-down: the paper list is rebuilt from that printer.
    void choosePrinter(const QString &name);

    const QList<report::PaperChoice> &papers() const { return m_papers; }
    int paperIndex() const { return m_paperIndex; }
    void setPaperIndex(int index);
    // The size group is for the custom paper only.
    bool customSizeEnabled() const;
    void setPaperLength(double mm);
    void setPaperWidth(double mm);

    void setLeftRight(int mm);
    void setUpDown(int mm);
    // The up arrow of 上下调整 moves the print up, so it decreases the value.
    void stepUpDown(bool upArrow) { setUpDown(m_scheme.upDown + (upArrow ? -1 : 1)); }
    void setDirection(int direction);
    bool alignmentEnabled() const { return m_scheme.direction == 0; }
    void setAlignment(int alignment);
    void setDefault(bool on) { m_scheme.isDefault = on; }
    // Stored by the calibration dialog; kept so that a later save does not undo it.
    void setCalibration(const PrinterCalibration &c) { m_scheme.calibration = c; }

    enum class SaveResult { Saved, NoPrinter, Failed };
    // Checks, posts and tells the operator; on Saved the editor closes and reports it.
    SaveResult save();

    static constexpr int MaxPaperMm = 5000;
    static constexpr int MaxShiftMm = 500;

private:
    void rebuildPapers(const QString &printer);
    void selectPaperCode(int code);

    Session &m_session;
    const PrinterSource &m_printers;
    PrinterScheme m_scheme;
    QList<report::PaperChoice> m_papers;
    int m_paperIndex = -1;
};

} // namespace kvx
