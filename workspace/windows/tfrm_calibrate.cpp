/*
 * Calibrates one stored printer scheme: a sheet with two marks is printed, the operator enters
 * where the marks landed, and a correction is computed from the readings and stored.
 * SchemeCalibration does the loading, printing, computing and storing; the dialog moves values
 * between it and the widgets and reports errors. Buttons and outside callers use the same methods,
 * which return whether the step succeeded. After a successful save or reset, the labels and the
 * four readings are refreshed from the model, ready for the next sheet.
 */
#include "workspace/windows/tfrm_calibrate.h"

#include "app/session.h"
#include "common/ui/messages.h"
#include "common/ui/qt/qtfiledialogs.h"
#include "templates/print/qt/enginereportoutput.h"
#include "workspace/printerschemeeditor.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

namespace {

// Starts at the intended distance, so a field left untouched says that the mark landed where it
// should.
QDoubleSpinBox *reading(QWidget *parent, const char *name, double intended)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    // Decimals and range come before the value, because setValue rounds and clamps to those in
    // force. A fresh box ends at 99.99, so a mark at 150 mm would otherwise be cut.
    s->setDecimals(1);
    s->setSingleStep(0.1);
    s->setRange(0, PrinterSchemeEditorModel::MaxPaperMm);
    s->setSuffix(QStringLiteral(" mm"));
    s->setValue(intended);
    return s;
}

// For a distance of 20 the label ends in （应为 20.0 mm）：. Both texts go into one arg call, so a
// percent sign in the first is not taken for a placeholder.
QString intendedText(const QString &what, double mm)
{
    return QStringLiteral("%1（应为 %2 mm）：").arg(what, QString::number(mm, 'f', 1));
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

Tfrm_calibrate::Tfrm_calibrate(
    Session &session, int schemeId, ReportOutput *output, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_model(session)
    , m_output(output)
{
    setObjectName(QStringLiteral("frm_calibrate"));
    setWindowTitle(QStringLiteral("打印校准"));
    // A failed load does not stop the constructor: the error is shown if it has a text, and the
    // window opens with its work controls disabled.
    if (const Status st = m_model.load(schemeId); !st.ok() && !st.error().isEmpty())
        m_session.messages().error(st.error());
    const CalibrationMarks marks = m_model.marks();

    auto *sheetBox = new QGroupBox(QStringLiteral("校准页"), this);
    auto *printButton = button(this, "BtnPrintSheet", QStringLiteral("打印校准页"));
    auto *pdfButton = button(this, "BtnPdfSheet", QStringLiteral("输出PDF"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LblStatus"));
    m_status->setWordWrap(true);
    auto *sheetLayout = new QVBoxLayout(sheetBox);
    sheetLayout->addWidget(new QLabel(
        QStringLiteral("打印校准页后，用直尺量出两个十字标记中心到纸张左边和上边的距离。"),
        sheetBox));
    auto *sheetButtons = new QHBoxLayout;
    sheetButtons->addWidget(printButton);
    sheetButtons->addWidget(pdfButton);
    sheetButtons->addStretch();
    sheetLayout->addLayout(sheetButtons);
    sheetLayout->addWidget(m_status);

    auto *readBox = new QGroupBox(QStringLiteral("测量值"), this);
    m_x1 = reading(this, "SEdtX1", marks.first.x());
    m_y1 = reading(this, "SEdtY1", marks.first.y());
    m_x2 = reading(this, "SEdtX2", marks.second.x());
    m_y2 = reading(this, "SEdtY2", marks.second.y());
    auto *readForm = new QFormLayout(readBox);
    readForm->addRow(intendedText(QStringLiteral("标记一 距左边"), marks.first.x()), m_x1);
    readForm->addRow(intendedText(QStringLiteral("标记一 距上边"), marks.first.y()), m_y1);
    readForm->addRow(intendedText(QStringLiteral("标记二 距左边"), marks.second.x()), m_x2);
    readForm->addRow(intendedText(QStringLiteral("标记二 距上边"), marks.second.y()), m_y2);

    m_current = new QLabel(this);
    m_current->setObjectName(QStringLiteral("LblCurrent"));
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("LblResult"));
    m_result->setWordWrap(true);
    auto *resultForm = new QFormLayout;
    resultForm->addRow(QStringLiteral("当前校准："), m_current);
    resultForm->addRow(QStringLiteral("计算结果："), m_result);

    auto *computeButton = button(this, "BtnCompute", QStringLiteral("计算"));
    auto *saveButton = button(this, "BtnSave", QStringLiteral("保存"));
    auto *resetButton = button(this, "BtnReset", QStringLiteral("复位"));
    auto *closeButton = button(this, "BtnClose", QStringLiteral("关闭"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(computeButton);
    buttons->addWidget(saveButton);
    buttons->addWidget(resetButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);

    auto *main = new QVBoxLayout(this);
    main->addWidget(sheetBox);
    main->addWidget(readBox);
    main->addLayout(resultForm);
    main->addLayout(buttons);

    // Without a loaded scheme only 关闭 stays usable. Disabling readBox covers the four readings,
    // which its form layout has made its children.
    const bool usable = m_model.loaded();
    // The casts give the braced list one element type; buttons and a group box would not yield a
    // common one by themselves.
    for (QWidget *w : { static_cast<QWidget *>(printButton), static_cast<QWidget *>(pdfButton),
             static_cast<QWidget *>(readBox), static_cast<QWidget *>(computeButton),
             static_cast<QWidget *>(saveButton), static_cast<QWidget *>(resetButton) })
        w->setEnabled(usable);
    showCurrent();

    connect(printButton, &QPushButton::clicked, this, [this] { printSheet(); });
    connect(pdfButton, &QPushButton::clicked, this, [this] { printPdf(); });
    connect(computeButton, &QPushButton::clicked, this, [this] { compute(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(resetButton, &QPushButton::clicked, this, [this] { reset(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because the header only forward-declares ReportOutput and FileDialogs, and the
// unique_ptr members need the complete types to delete them.
Tfrm_calibrate::~Tfrm_calibrate() = default;

// A passed output wins and is not owned, so it must outlive its use here. Otherwise the engine is
// created at the first print and reused.
ReportOutput &Tfrm_calibrate::output()
{
    if (m_output)
        return *m_output;
    if (!m_ownOutput)
        m_ownOutput = std::make_unique<EngineReportOutput>();
    return *m_ownOutput;
}

// The session's dialogs take precedence; the Qt ones are created on first need and kept by this
// window.
FileDialogs &Tfrm_calibrate::fileDialogs()
{
    if (FileDialogs *d = m_session.fileDialogs())
        return *d;
    if (!m_ownDialogs)
        m_ownDialogs = std::make_unique<QtFileDialogs>(this);
    return *m_ownDialogs;
}

// Each point is one mark, x from the left edge and y from the top, in the same order as the
// model's marks().
CalibrationMarks Tfrm_calibrate::readings() const
{
    return { QPointF(m_x1->value(), m_y1->value()), QPointF(m_x2->value(), m_y2->value()) };
}

void Tfrm_calibrate::showIntended()
{
    // The readings were of a sheet printed with the calibration just replaced; the
    // next sheet's marks should land here.
    const CalibrationMarks m = m_model.marks();
    m_x1->setValue(m.first.x());
    m_y1->setValue(m.first.y());
    m_x2->setValue(m.second.x());
    m_y2->setValue(m.second.y());
}

// Shows the calibration held by the scheme. A result that is only computed goes to m_result, so
// the two can be compared before saving.
void Tfrm_calibrate::showCurrent()
{
    m_current->setText(SchemeCalibration::describe(m_model.scheme().calibration));
}

// Without a path the model prints to the printer; printPdf uses the same call with a path.
bool Tfrm_calibrate::printSheet()
{
    const Status st = m_model.print(output());
    if (!st.ok()) {
        m_status->setText(QStringLiteral("未打印：") + st.error());
        m_session.messages().error(st.error());
        return false;
    }
    m_status->setText(
        QStringLiteral("已送往打印机 ") + QDir::toNativeSeparators(m_model.printedTo()));
    return true;
}

bool Tfrm_calibrate::printPdf()
{
    const QString folder = m_session.paths().pdfDir();
    // The folder is created first so that the file dialog can open in it.
    QDir().mkpath(folder);
    const QString path = fileDialogs().saveFile(QStringLiteral("输出校准页"),
        folder + QStringLiteral("/打印校准.pdf"), QStringLiteral("PDF 文件 (*.pdf)"));
    // An empty path means the dialog was cancelled: nothing is printed, no message appears and the
    // status line keeps its text.
    if (path.isEmpty())
        return false;
    const Status st = m_model.print(output(), path);
    if (!st.ok()) {
        m_status->setText(QStringLiteral("未打印：") + st.error());
        m_session.messages().error(st.error());
        return false;
    }
    m_status->setText(QStringLiteral("文件：") + QDir::toNativeSeparators(m_model.printedTo()));
    return true;
}

bool Tfrm_calibrate::compute()
{
    return computed().has_value();
}

// Shared by compute and save. A refusal replaces the old result text as well as being shown as a
// warning, so no earlier result remains beside readings that were refused.
std::optional<PrinterCalibration> Tfrm_calibrate::computed()
{
    const CalibrationResult r = m_model.compute(readings());
    if (!r.ok) {
        m_result->setText(r.error);
        m_session.messages().warning(r.error);
        return std::nullopt;
    }
    m_result->setText(SchemeCalibration::describe(r.calibration));
    return r.calibration;
}

// Computes from the fields as they are now, so 计算 need not be pressed first and a reading changed
// since then still counts.
bool Tfrm_calibrate::save()
{
    const std::optional<PrinterCalibration> calibration = computed();
    if (!calibration)
        return false;
    // On a store error the readings stay in their fields for another try; they are replaced only
    // after success.
    if (const db::DbError e = m_model.store(*calibration); e.isError()) {
        m_session.messages().error(e.text());
        return false;
    }
    showCurrent();
    showIntended();
    m_session.messages().information(QStringLiteral("打印校准已保存！"));
    return true;
}

// Answering No or failing to store leaves the labels and readings as they were.
bool Tfrm_calibrate::reset()
{
    if (!m_session.messages().question(QStringLiteral("确定取消该打印方案的打印校准吗？")))
        return false;
    if (const db::DbError e = m_model.reset(); e.isError()) {
        m_session.messages().error(e.text());
        return false;
    }
    // The computed result belonged to readings made under the calibration just removed.
    m_result->clear();
    showCurrent();
    showIntended();
    return true;
}

} // namespace kvx
