#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QToolButton;
class QPushButton;

namespace kvx {

class TCustomDesignReport;

// The tab-order list: captions of the elements that have a tab position, in tab
// order; moved up and down, then applied as tab position and SaveTabOrder.
class TabOrderModel
{
public:
    explicit TabOrderModel(TCustomDesignReport &surface);
    const QStringList &captions() const { return m_captions; }
    // The new row of the moved caption (unchanged at either end).
    int moveUp(int row);
    int moveDown(int row);
    // Caption k: the first element with it gets tab position k and SaveTabOrder k.
    void apply();

private:
    TCustomDesignReport &m_surface;
    QStringList m_captions;
};

// "设置TabOrder": the caption list, "应用" and "关闭" at the top and two arrow buttons.
class TFrmTabOrder : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmTabOrder(TCustomDesignReport &surface, QWidget *parent = nullptr);
    QListWidget *list() const { return m_list; }
    TabOrderModel &model() { return m_model; }

private:
    void move(bool up);
    void fill();
    TCustomDesignReport &m_surface;
    TabOrderModel m_model;
    QListWidget *m_list;
};

} // namespace kvx
