#pragma once

#include "common/workbook/workbookreader.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QTableWidget;

namespace kvx {

// "选择对应字段": the sheet's columns in a drop-down over a grid of its rows. "确定"
// gives the chosen column, "清除" an empty name (the target gets ''), "关闭" nothing.
class Tfrm_selectfield : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_selectfield(const workbook::SheetTable &sheet, QWidget *parent = nullptr);

    static std::optional<QString> choose(const workbook::SheetTable &sheet, QWidget *parent);

    void confirm(); // "确定"
    void clearSource(); // "清除"
    const std::optional<QString> &result() const { return m_result; }

    QComboBox *fieldBox() const { return m_fields; }
    QTableWidget *grid() const { return m_grid; }

private:
    QComboBox *m_fields;
    QTableWidget *m_grid;
    std::optional<QString> m_result;
};

} // namespace kvx
