#pragma once

#include "common/db/dataset.h"
#include "common/db/datasetmodel.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAbstractItemModel;
class QTableView;

namespace kvx {

class PrinterSource;
class Session;

// The scheme list "打印设置": every scheme, the editor for adding and changing,
// deleting after a question.
class Tfrm_setprinter : public QDialog
{
    Q_OBJECT
public:
    Tfrm_setprinter(Session &session, const PrinterSource &printers, QWidget *parent = nullptr);

    // Opens the editor for a scheme (0: a new one); true when it saved. Tests
    // replace the modal window.
    using EditorRunner = std::function<bool(int schemeId)>;
    void setEditorRunner(EditorRunner runner) { m_runEditor = std::move(runner); }

    QTableView *grid() const { return m_grid; }
    db::Dataset &dataset() { return m_data; }
    void reload();

    void add(); // "添加"
    void modify(); // "修改"
    void removeCurrent(); // "删除"

private:
    int currentId() const;
    void fitToColumns();

    Session &m_session;
    const PrinterSource &m_printers;
    db::Dataset m_data;
    std::unique_ptr<db::DatasetModel> m_model;
    QAbstractItemModel *m_shown = nullptr; // the codes as texts
    QTableView *m_grid = nullptr;
    EditorRunner m_runEditor;
};

} // namespace kvx
