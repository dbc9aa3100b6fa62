/*
 * Edits one printer scheme through a dialog whose widgets mirror an editor model. The constructor
 * loads a stored scheme if an id is given, builds the widgets, copies the model into them with
 * showModel and only then connects the signals, so from there on changes run from widget to model.
 * The model's answers come back through fillPapers and updateEnabling, and m_filling marks the
 * moments when code, not the operator, changes the printer and paper lists. Saving closes the
 * dialog only on success; calibration runs in a second dialog and its result is copied back into
 * this model.
 */
#include "workspace/windows/tfrm_addprinter.h"

#include "workspace/printersource.h"
#include "workspace/windows/tfrm_calibrate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kvx {

namespace {

// 上下调整: the up arrow moves the print up, so it lowers the value.
class ReversedSpinBox : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;
    // Arrow keys and the wheel come through here as well, while a typed number is taken as it is.
    // At 3, the up arrow asks for stepBy(1), which becomes stepBy(-1) and gives 2.
    void stepBy(int steps) override { QSpinBox::stepBy(-steps); }
};

// Sets up `box` when one is passed, so that a subclass gets the same name and range as a plain
// spin box. `parent` is then not used: the passed box must already have its own.
QSpinBox *spin(QWidget *parent, const char *name, int lo, int hi, QSpinBox *box = nullptr)
{
    QSpinBox *s = box ? box : new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(lo, hi);
    return s;
}

} // namespace

Tfrm_addprinter::Tfrm_addprinter(
    Session &session, const PrinterSource &printers, int schemeId, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_model(session, printers)
{
    setObjectName(QStringLiteral("frm_addprinter"));
    // Id 0 skips the load and leaves m_loaded at its initial true. A stored scheme has to be
    // loaded before the caption and the widgets below are derived from the model.
    if (schemeId != 0)
        m_loaded = m_model.startEdit(schemeId);
    setWindowTitle(m_model.caption());

    m_printer = new QComboBox(this);
    m_printer->setObjectName(QStringLiteral("CbxPrinter"));
    m_printer->setEditable(true);
    m_printer->addItems(m_model.printers());
    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("CbxPaper"));

    m_size = new QGroupBox(QStringLiteral("纸张大小"), this);
    m_size->setObjectName(QStringLiteral("GBPaperSize"));
    m_length = spin(this, "SEdtLength", 0, PrinterSchemeEditorModel::MaxPaperMm);
    m_width = spin(this, "SEdtWidth", 0, PrinterSchemeEditorModel::MaxPaperMm);
    auto *sizeForm = new QFormLayout(m_size);
    // The form layout makes both boxes children of the group, so updateEnabling can switch them by
    // enabling or disabling m_size alone.
    sizeForm->addRow(QStringLiteral("长度："), m_length);
    sizeForm->addRow(QStringLiteral("宽度："), m_width);

    const int shift = PrinterSchemeEditorModel::MaxShiftMm;
    m_left = spin(this, "SEdtLeft", -shift, shift);
    m_top = spin(this, "SEdtTop", -shift, shift, new ReversedSpinBox(this));

    auto *direction = new QGroupBox(QStringLiteral("打印方向"), this);
    direction->setObjectName(QStringLiteral("RGDirection"));
    // Radio buttons with the same parent exclude each other, so checking one unchecks the other
    // and one signal is enough to follow both.
    m_landscape = new QRadioButton(QStringLiteral("横向"), direction);
    m_portrait = new QRadioButton(QStringLiteral("纵向"), direction);
    auto *dl = new QHBoxLayout(direction);
    dl->addWidget(m_landscape);
    dl->addWidget(m_portrait);

    m_alignBox = new QGroupBox(QStringLiteral("对齐方式"), this);
    m_alignBox->setObjectName(QStringLiteral("RGAlign"));
    m_align = new QButtonGroup(this);
    auto *al = new QHBoxLayout(m_alignBox);
    const QStringList aligns { QStringLiteral("居上"), QStringLiteral("居中"),
        QStringLiteral("居下") };
    for (int i = 0; i < aligns.size(); ++i) {
        auto *b = new QRadioButton(aligns.at(i), m_alignBox);
        // The loop index becomes the button's id and with it the alignment number given to the
        // model: 0 居上, 1 居中, 2 居下. Reordering the captions would change what stored numbers mean.
        m_align->addButton(b, i);
        al->addWidget(b);
    }

    m_default = new QCheckBox(QStringLiteral("缺省"), this);
    m_default->setObjectName(QStringLiteral("ChkDefault"));
    m_calibrate = new QPushButton(QStringLiteral("打印校准"), this);
    m_calibrate->setObjectName(QStringLiteral("BtnCalibrate"));
    auto *saveButton = new QPushButton(QStringLiteral("保存"), this);
    saveButton->setObjectName(QStringLiteral("BBtnSave"));
    auto *closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("BBtnClose"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("打印机名称："), m_printer);
    form->addRow(QStringLiteral("纸张类型："), m_paper);
    form->addRow(m_size);
    form->addRow(QStringLiteral("左右调整："), m_left);
    form->addRow(QStringLiteral("上下调整："), m_top);
    form->addRow(direction);
    form->addRow(m_alignBox);
    form->addRow(m_default);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_calibrate);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(buttons);

    // Before the connections below, so that showing a scheme does not send its values back to the
    // model as if they had been entered.
    showModel();

    // textActivated comes only from the operator's choice, so no m_filling check is needed. The
    // papers belong to the printer and are listed anew after the model has switched.
    connect(m_printer, &QComboBox::textActivated, this, [this](const QString &name) {
        m_model.choosePrinter(name);
        fillPapers();
        updateEnabling();
    });
    connect(m_printer, &QComboBox::editTextChanged, this, [this](const QString &text) {
        if (!m_filling)
            m_model.setPrinterText(text);
    });
    // Clearing and refilling the list moves the current index too; without the check, fillPapers
    // would send -1 to the model on its way.
    connect(m_paper, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_filling)
            return;
        m_model.setPaperIndex(i);
        updateEnabling();
    });
    connect(m_length, &QSpinBox::valueChanged, this, [this](int v) { m_model.setPaperLength(v); });
    connect(m_width, &QSpinBox::valueChanged, this, [this](int v) { m_model.setPaperWidth(v); });
    connect(m_left, &QSpinBox::valueChanged, this, [this](int v) { m_model.setLeftRight(v); });
    connect(m_top, &QSpinBox::valueChanged, this, [this](int v) { m_model.setUpDown(v); });
    // Choosing 纵向 arrives here as `on` being false, which gives direction 1; 横向 gives 0, the value
    // showModel tests for.
    connect(m_landscape, &QRadioButton::toggled, this, [this](bool on) {
        m_model.setDirection(on ? 0 : 1);
        updateEnabling();
    });
    connect(m_align, &QButtonGroup::idClicked, this, [this](int id) { m_model.setAlignment(id); });
    connect(m_default, &QCheckBox::toggled, this, [this](bool on) { m_model.setDefault(on); });
    connect(m_calibrate, &QPushButton::clicked, this, [this] { calibrate(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Positions, not codes, are exchanged with the model, so the list must keep the order of papers().
void Tfrm_addprinter::fillPapers()
{
    m_filling = true;
    m_paper->clear();
    for (const report::PaperChoice &p : m_model.papers())
        m_paper->addItem(p.name, p.code);
    m_paper->setCurrentIndex(m_model.paperIndex());
    m_filling = false;
}

void Tfrm_addprinter::showModel()
{
    const PrinterScheme &s = m_model.scheme();
    m_filling = true;
    // findText gives -1 for a printer that is not in the list. The edit text is set afterwards
    // because changing the index replaces it; this way the stored name is shown even then.
    m_printer->setCurrentIndex(m_printer->findText(s.printerName));
    m_printer->setEditText(s.printerName);
    m_filling = false;
    fillPapers();
    m_length->setValue(int(s.paperLength));
    m_width->setValue(int(s.paperWidth));
    m_left->setValue(s.leftRight);
    m_top->setValue(s.upDown);
    (s.direction == 0 ? m_landscape : m_portrait)->setChecked(true);
    // An alignment without a button, outside 0 to 2, leaves all three unchecked.
    if (QAbstractButton *b = m_align->button(s.alignment))
        b->setChecked(true);
    m_default->setChecked(s.isDefault);
    updateEnabling();
}

void Tfrm_addprinter::updateEnabling()
{
    m_size->setEnabled(m_model.customSizeEnabled());
    m_alignBox->setEnabled(m_model.alignmentEnabled());
    // The sheet is printed on the stored scheme's paper, so a new one is saved first.
    m_calibrate->setEnabled(!m_model.isNew() && m_loaded);
}

void Tfrm_addprinter::calibrate()
{
    if (m_model.isNew())
        return;
    // The dialog loads the scheme by its id, so it works on what is stored and not on edits still
    // open here.
    Tfrm_calibrate dialog(m_session, m_model.scheme().id, m_output, this);
    if (m_calibrationRunner)
        m_calibrationRunner(dialog);
    else
        dialog.exec();
    // What the dialog stored stays when this editor saves later.
    if (dialog.loaded())
        m_model.setCalibration(dialog.model().scheme().calibration);
}

// A missing printer name puts the cursor into that field, and Saved closes the dialog. Any other
// result leaves it open; callers get the result to act on.
PrinterSchemeEditorModel::SaveResult Tfrm_addprinter::save()
{
    const auto r = m_model.save();
    if (r == PrinterSchemeEditorModel::SaveResult::NoPrinter)
        m_printer->setFocus();
    else if (r == PrinterSchemeEditorModel::SaveResult::Saved)
        accept();
    return r;
}

} // namespace kvx
