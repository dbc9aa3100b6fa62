#pragma once

// The rows of one bill data table as the bill lists show them (Tfrm_ticketlist,
// TFrm_NoPrintTicketlist). Opening reads the row count and the "大写金额" total in one
// aggregate query; rows are read page by page as a view asks for them, and only a few
// pages are held, so a large table costs neither time nor memory up front.
//
//   BillListModel model(session.connection());
//   BillListQuery q;
//   q.table = table;
//   q.filter = query.filter();   // or { StateFilterOf(kind), {} }
//   q.columns = LoadColumns(columns, settings.keys());
//   q.sortColumn = column; q.sortOrder = Qt::DescendingOrder; // empty: by ID
//   if (const Status s = model.load(q); !s) ... s.error() ...
//   grid->setModel(&model); // hide the first five columns
//   model.countLabel();     // "记录数：12条"
//   model.hasTotal() ? model.totalLabel() : hide it; // "金额合计:1234.50"
//   model.recordId(row), model.stateIdx(row), StateIdxRole, RecordIdRole
//
// Or LoadBillList(), which reads the list's column section, loads, and rewrites it.

#include "common/core/result.h"
#include "records/billquery.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

namespace kvx {

class ListColumnSettings;

inline constexpr const char16_t *AmountWordsColumn = u"大写金额";

struct BillListQuery
{
    QString table;
    BillFilter filter;
    QStringList columns; // to select, in order; empty: all columns of the table
    QString sortColumn; // empty: by ID
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
};

// The buttons of the printed list that follow the current row's StateIdx
// ("核销", "作废", "取消作废"); none for values outside 0..3, which leave them as they are.
struct PrintedListButtons
{
    bool writeOff = false;
    bool voidBill = false;
    bool unvoid = false;
    bool operator==(const PrintedListButtons &) const = default;
};
std::optional<PrintedListButtons> PrintedListButtonsFor(int stateIdx);

// The same for the pre-issued list ("修改", "删除", "批量打印").
struct PreIssuedListButtons
{
    bool modify = false;
    bool remove = false;
    bool batchPrint = false;
    bool operator==(const PreIssuedListButtons &) const = default;
};
std::optional<PreIssuedListButtons> PreIssuedListButtonsFor(int stateIdx);

// "删除", "清空" (both lists) and "批量导入" are for the operator whose code is "1".
bool MayDeleteBills(const QString &operatorCode);

class BillListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role {
        StateIdxRole = Qt::UserRole + 1, // int, the row's StateIdx
        RecordIdRole, // qint64, the row's ID
    };
    // Rows read per statement in ID order; in another order every page is a sort
    // of the whole filter, so pages are larger. Pages held at most.
    static constexpr int PageRows = 128;
    static constexpr int SortedPageRows = 1024;
    static constexpr int HeldPages = 8;

    explicit BillListModel(db::Connection &connection, QObject *parent = nullptr);

    // Reads the count and the total and resets the model. A bad column, sort column
    // or filter fails and leaves the model empty.
    Status load(const BillListQuery &query);
    // The same query again (after a change of the rows).
    Status reload();
    void clear();

    db::Connection &connection() const { return m_c; }
    const BillListQuery &query() const { return m_query; }
    // The loaded columns, real spellings, in model column order.
    const QStringList &columns() const { return m_columns; }
    int columnOf(const QString &name) const; // case-insensitive; -1 when none

    qint64 recordCount() const { return m_count; }
    // Whether the loaded columns include "大写金额"; its sum over the rows whose value
    // is neither null nor empty, formatted "0.00" (values that are no number count 0).
    bool hasTotal() const { return m_hasTotal; }
    QString totalText() const { return m_total; }
    QString countLabel() const; // "记录数：" + count + "条"
    QString totalLabel() const; // "金额合计:" + total

    // Reading a row brings its page in; invalid / -1 / 0 when it cannot be read.
    QVariant value(int row, int column) const;
    QVariantList rowValues(int row) const;
    qint64 recordId(int row) const;
    int stateIdx(int row) const;
    // The last failure of a page read (data() cannot report one); empty when none.
    const QString &lastError() const { return m_lastError; }

    // For tests and the benchmark: statements run to read pages since load(), and
    // rows held now.
    int pageReads() const { return m_pageReads; }
    int heldRows() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void readFailed(const QString &error);

private:
    struct Page
    {
        QVector<QVariantList> rows;
        quint64 used = 0; // for dropping the least recently used
    };
    // The sort key of a row: the sort column's value and the row's ID.
    struct Key
    {
        QVariant value;
        qint64 id = 0;
    };
    const Page *page(int index) const;
    bool readPage(int index) const;
    QString orderSql(bool reversed) const;
    QString afterSql(const Key &key, bool reversed, QVariantList &params) const;

    db::Connection &m_c;
    BillListQuery m_query;
    QStringList m_columns;
    QString m_selectList; // the selected columns, quoted: shown ones, then ID and
                          // the sort column when they are not shown
    SqlWhere m_where;
    QString m_sortColumn; // real spelling; ID when none was asked for
    int m_pageRows = PageRows;
    int m_sortIndex = -1; // the sort column among the selected ones
    int m_idIndex = -1;
    int m_stateIndex = -1;
    qint64 m_count = 0;
    bool m_hasTotal = false;
    QString m_total;
    mutable QHash<int, Page> m_pages;
    mutable QHash<int, QPair<Key, Key>> m_bounds; // first and last key of pages read
    mutable quint64 m_clock = 0;
    mutable int m_pageReads = 0;
    mutable QString m_lastError;
};

// Loading a list as the windows do: the columns from the list's section (all when it
// names none), the rows, and the section rewritten from the columns loaded.
Status LoadBillList(BillListModel &model, ListColumnSettings &settings, const QString &table,
    const BillFilter &filter, const QString &sortColumn = QString(),
    Qt::SortOrder sortOrder = Qt::AscendingOrder);

} // namespace kvx
