/*
 * Builds a window around one table model: the mapper shows a single row of it in three bound
 * fields, and a search field with a help button picks the row. Clearing the kinds goes past the
 * model straight to the database, so the model is read again afterwards.
 */
#include "tfrmnote.h"

#include "noteschema.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QSqlQuery>

namespace notes {

TFrmNote::TFrmNote(QWidget *parent)
    : cindra::TTBas(parent)
    , m_notes(new QSqlTableModel(this, cindra::DMMain().adoConnMain()))
    , m_mapper(new QDataWidgetMapper(this))
    , m_find(new cindra::TColorEdt(this))
    , m_help(new cindra::TSBCodeHelp(this))
    , m_code(new cindra::TColorDBEdt(QStringLiteral("编码"), this))
    , m_name(new cindra::TColorDBEdt(QStringLiteral("名称"), this))
    , m_kind(new cindra::TColorDBCmB(QStringLiteral("类别"), this))
    , m_commFun(new cindra::TCommFun(this))
    , m_clearKinds(new QPushButton(QStringLiteral("清空类别"), this))
{
    setWindowTitle(QStringLiteral("便笺"));
    m_notes->setTable(QStringLiteral("TNote"));
    // With this strategy changed fields wait in the model until submitAll(), and a select() drops
    // them.
    m_notes->setEditStrategy(QSqlTableModel::OnManualSubmit);
    m_notes->select();
    m_kind->setEditable(true);
    m_kind->addItems({ QString(), QStringLiteral("工作"), QStringLiteral("家庭") });

    m_mapper->setModel(m_notes);
    // Each control already carries its field name, so the column is looked up from it. setTable()
    // has to come first, or fieldIndex() finds no columns.
    for (QWidget *field : { static_cast<QWidget *>(m_code), static_cast<QWidget *>(m_name),
             static_cast<QWidget *>(m_kind) })
        m_mapper->addMapping(field, m_notes->fieldIndex(cindra::DataField(field)));
    m_mapper->toFirst();

    m_help->FieldName = QStringLiteral("编码");
    m_help->ViewName = QStringLiteral("TNote");
    m_help->intNum = NoteHelpNumber;
    m_help->setControlEdt(m_find);
    // The button connects its own click handler in its constructor and slots run in connection
    // order, so m_find already holds the chosen code here.
    connect(m_help, &QToolButton::clicked, this, [this] { GoToCode(m_find->text()); });
    connect(m_clearKinds, &QPushButton::clicked, this, &TFrmNote::ClearKinds);

    auto *find = new QHBoxLayout;
    find->addWidget(m_find);
    find->addWidget(m_help);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("查找"), find);
    form->addRow(QStringLiteral("编码"), m_code);
    form->addRow(QStringLiteral("名称"), m_name);
    form->addRow(QStringLiteral("类别"), m_kind);
    form->addRow(m_clearKinds);
}

bool TFrmNote::GoToCode(const QString &code)
{
    for (int row = 0; row < m_notes->rowCount(); ++row) {
        // Only the searched text is trimmed: " 12 " finds the note stored as "12".
        if (m_notes->record(row).value(QStringLiteral("编码")).toString() == code.trimmed()) {
            m_mapper->setCurrentIndex(row);
            return true;
        }
    }
    return false;
}

bool TFrmNote::ClearKinds()
{
    cindra::TDMMain &dm = cindra::DMMain();
    QSqlQuery query(dm.adoConnMain());
    const bool ok = m_commFun->ExecSql(
        QStringLiteral("update %1 set %2 = ''")
            .arg(dm.ident(QStringLiteral("TNote")), dm.ident(QStringLiteral("类别"))),
        query, 1);
    // select() resets the model and the mapper loses its place, so the row number is taken
    // beforehand.
    const int row = m_mapper->currentIndex();
    m_notes->select();
    m_mapper->setCurrentIndex(row);
    return ok;
}

} // namespace notes
