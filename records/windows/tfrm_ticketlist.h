#pragma once

#include "records/windows/billlistwindow.h"

namespace kvx {

// "已打印票据列表": the printed, voided and written-off bills of one template, where
// bills are voided with a reason, un-voided, corrected in place ("核销"), reprinted as
// a new copy, deleted, and printed as a list.
class Tfrm_ticketlist : public BillListWindow
{
    Q_OBJECT
public:
    // `table` selects the template (the first one when it is not there); `filter`
    // comes from the query builder.
    Tfrm_ticketlist(Session &session, int category, const QString &table,
        const std::optional<BillFilter> &filter = std::nullopt, BillListHooks hooks = {},
        QWidget *parent = nullptr);

    void voidBill(); // "作废"
    void unvoidBill(); // "取消作废"
    // "核销": the first press puts the current row into editing, the second ("保存")
    // saves it.
    void writeOff();
    bool writingOff() const;
    void reprint(); // "重新套打"
    void printList(); // "列表打印"
    void exportRows(); // "资料导出"

protected:
    void updateButtons() override;

private:
    void startWriteOff();
    void saveWriteOff();
    void endWriteOff();

    QPushButton *m_query;
    QPushButton *m_delete;
    QPushButton *m_clear;
    QPushButton *m_reprint;
    QPushButton *m_void;
    QPushButton *m_unvoid;
    QPushButton *m_writeOff;
    QPushButton *m_settings;
    QPushButton *m_print;
    QPushButton *m_export;
    QPushButton *m_exit;
};

} // namespace kvx
