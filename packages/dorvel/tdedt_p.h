#pragma once

#include "sqlbuilder.h"
#include "tdedt.h"

#include "common/db/connection.h"
#include "common/db/dataset.h"
#include "common/db/datasetmodel.h"

#include <memory>

class QToolButton;

namespace dorvel {

class TTDEdtPrivate
{
public:
    explicit TTDEdtPrivate(TTDEdt *window);

    void build();
    QToolButton *addButton(const QString &name, const QString &caption);

    static TTDEdt::TDataSetState stateOf(const kvx::db::Dataset &dataset);
    static bool editing(const kvx::db::Dataset &dataset);

    bool ensureConnection();
    // The rights check of a button's action; shows the refusal.
    bool allowed(const QToolButton *button) const;
    void explainPost(
        const kvx::db::Dataset &dataset, const kvx::db::DbError &error, const QStringList &keys);
    void databaseError() const;
    void deleteFailed() const;
    bool confirmDelete() const;

    // The transaction of one document's changes, open while the master record is edited.
    void beginWork();
    kvx::db::DbError commitWork();
    kvx::db::DbError rollbackWork();
    // One post inside its own savepoint, so that a refused post leaves the rest of the
    // document's transaction usable.
    kvx::db::DbError postAlone(kvx::db::Dataset &dataset);
    // Posts the master record with the bound widgets' values; explains a failure.
    bool postMaster();
    // The step before a row action: a master record being edited is posted and edited
    // again.
    bool masterStep();
    // A detail row just appended or put in edit (the dataset's answer in <started>), shown
    // in the editor page; a refusal is explained instead.
    void editSlaverRow(const kvx::db::DbError &started);

    // The opening states the window is called in: a new document, and the called-for
    // document read with its other master data.
    void startNewDocument();
    void loadDefaultDocument();

    QVariantList values(const kvx::db::Dataset &dataset, const QStringList &fields) const;
    QStringList texts(const kvx::db::Dataset &dataset, const QStringList &fields) const;
    void showMaster();
    void showSlaver();
    void showListPage();
    void showEditorPage();
    // The page that belongs to the detail row's state.
    void followPage();
    void selectViewRow();
    QString gridSection() const;

    TTDEdt *q;
    QToolBar *coolBar = nullptr;
    QToolButton *sbAdd = nullptr;
    QToolButton *sbEdit = nullptr;
    QToolButton *sbDelete = nullptr;
    QToolButton *sbSave = nullptr;
    QToolButton *sbAbort = nullptr;
    QToolButton *sbPrint = nullptr;
    QToolButton *sbAppendRow = nullptr;
    QToolButton *sbModifyRow = nullptr;
    QToolButton *sbDeleteRow = nullptr;
    QToolButton *sbFirst = nullptr;
    QToolButton *sbPrior = nullptr;
    QToolButton *sbNext = nullptr;
    QToolButton *sbLast = nullptr;
    QToolButton *sbExit = nullptr;
    QWidget *panelMaster = nullptr;
    QTabWidget *pageControl = nullptr;
    QWidget *tabSheet1 = nullptr;
    QWidget *tabSheet2 = nullptr;
    QTableView *grid = nullptr;
    QWidget *palSalve = nullptr;
    QPushButton *bbtnOk = nullptr;
    QPushButton *bbtnCancel = nullptr;

    kvx::db::Connection connection;
    kvx::db::Dataset master { connection };
    kvx::db::Dataset slaver { connection };
    kvx::db::Dataset slaverView { connection };
    std::unique_ptr<kvx::db::DatasetModel> viewModel;
    TSqlStatement viewStatement;
    // The master record was appended since the last save (posted by a row action or not).
    bool masterIsNew = false;
    bool shown = false;
    bool turningPage = false;
};

} // namespace dorvel
