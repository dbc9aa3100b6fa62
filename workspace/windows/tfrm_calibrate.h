#pragma once

#include "workspace/schemecalibration.h"

#include <QDialog>

#include <memory>
#include <optional>

class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace kvx {

class FileDialogs;
class ReportOutput;
class Session;

// "打印校准" of a stored printer scheme: prints its sheet, takes the four readings of
// where the marks landed, shows the offsets and scales they give and stores them.
class Tfrm_calibrate : public QDialog
{
    Q_OBJECT
public:
    // output: where the sheet goes (the printer without a dialog when none).
    Tfrm_calibrate(
        Session &session, int schemeId, ReportOutput *output = nullptr, QWidget *parent = nullptr);
    ~Tfrm_calibrate() override;

    bool loaded() const { return m_model.loaded(); }
    SchemeCalibration &model() { return m_model; }

    // The buttons' work, also for the window's callers.
    bool printSheet(); // on the scheme's printer
    bool printPdf(); // into a PDF file chosen by the operator
    bool compute(); // shows the offsets and scales of the readings
    bool save(); // stores them
    bool reset(); // back to no correction, after asking

private:
    CalibrationMarks readings() const;
    // The calibration of the readings, shown; none (refusal shown) when refused.
    std::optional<PrinterCalibration> computed();
    void showCurrent();
    void showIntended();
    ReportOutput &output();
    FileDialogs &fileDialogs();

    Session &m_session;
    SchemeCalibration m_model;
    ReportOutput *m_output = nullptr;
    std::unique_ptr<ReportOutput> m_ownOutput;
    std::unique_ptr<FileDialogs> m_ownDialogs;
    QDoubleSpinBox *m_x1 = nullptr;
    QDoubleSpinBox *m_y1 = nullptr;
    QDoubleSpinBox *m_x2 = nullptr;
    QDoubleSpinBox *m_y2 = nullptr;
    QLabel *m_current = nullptr;
    QLabel *m_result = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace kvx
