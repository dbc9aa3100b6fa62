#pragma once

#include "records/batchprint.h"
#include "records/windows/billlistwindow.h"

class QCheckBox;

namespace kvx {

// "预开票列表": the bills of one template saved but not yet printed, where bills are
// opened again to change them, deleted, and printed several at once.
class TFrm_NoPrintTicketlist : public BillListWindow
{
    Q_OBJECT
public:
    TFrm_NoPrintTicketlist(Session &session, int category, const QString &table,
        const std::optional<BillFilter> &filter = std::nullopt, BillListHooks hooks = {},
        QWidget *parent = nullptr);

    void modify(); // "修改" and a double click on a row
    // "批量打印": the selected rows in list order, as one job.
    void batchPrint();
    void importRows(); // "批量导入"
    void selectAll(bool on); // "全选"

    QCheckBox *selectAllBox() const { return m_selectAll; }
    // The grid's selected rows, in list order.
    QList<int> selectedRows() const;
    const BatchPrintResult &lastBatch() const { return m_lastBatch; }

protected:
    void updateButtons() override;

private:
    QPushButton *m_modify;
    QPushButton *m_delete;
    QPushButton *m_clear;
    QPushButton *m_query;
    QPushButton *m_batch;
    QPushButton *m_import;
    QPushButton *m_settings;
    QPushButton *m_exit;
    QCheckBox *m_selectAll;
    BatchPrintResult m_lastBatch;
};

} // namespace kvx
