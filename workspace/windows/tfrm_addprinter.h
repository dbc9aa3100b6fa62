#pragma once

#include "workspace/printerschemeeditor.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace kvx {

class PrinterSource;
class ReportOutput;
class Session;
class Tfrm_calibrate;

// The scheme editor window, "增加打印方案" or "修改打印方案"; accepted after a save.
class Tfrm_addprinter : public QDialog
{
    Q_OBJECT
public:
    // schemeId 0: a new scheme.
    Tfrm_addprinter(
        Session &session, const PrinterSource &printers, int schemeId, QWidget *parent = nullptr);

    PrinterSchemeEditorModel &model() { return m_model; }
    bool loaded() const { return m_loaded; }
    // "保存": what the model's save gave.
    PrinterSchemeEditorModel::SaveResult save();

    // "打印校准" of the stored scheme; the sheet goes to `output` when set.
    void calibrate();
    void setReportOutput(ReportOutput *output) { m_output = output; }
    // Runs the calibration dialog (exec when none; tests drive it instead).
    void setCalibrationRunner(std::function<void(Tfrm_calibrate &)> runner)
    {
        m_calibrationRunner = std::move(runner);
    }

private:
    void fillPapers();
    void showModel();
    void updateEnabling();

    Session &m_session;
    PrinterSchemeEditorModel m_model;
    bool m_loaded = true;
    bool m_filling = false;
    QComboBox *m_printer = nullptr;
    QComboBox *m_paper = nullptr;
    QGroupBox *m_size = nullptr;
    QSpinBox *m_length = nullptr;
    QSpinBox *m_width = nullptr;
    QSpinBox *m_left = nullptr;
    QSpinBox *m_top = nullptr;
    QRadioButton *m_landscape = nullptr;
    QRadioButton *m_portrait = nullptr;
    QGroupBox *m_alignBox = nullptr;
    QButtonGroup *m_align = nullptr;
    QCheckBox *m_default = nullptr;
    QPushButton *m_calibrate = nullptr;
    ReportOutput *m_output = nullptr;
    std::function<void(Tfrm_calibrate &)> m_calibrationRunner;
};

} // namespace kvx
