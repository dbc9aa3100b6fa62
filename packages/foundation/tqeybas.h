#pragma once

// TTQeyBas, "查询窗口": the base of the host's query windows, and the window behind the
// code help's 高级查询. A derived window fills slCondition (its first line is the
// condition handed back) and calls OKExit(); 关闭 leaves Tag 0. Shown on its own, closing
// frees the window.

#include "ttbas.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace KVX_PKG_NAMESPACE {

class TTQeyBasPrivate;

class KVX_PKG_EXPORT TTQeyBas : public TTBas
{
    Q_OBJECT
public:
    // Invokable so a window class (its QMetaObject) can be handed to the code help.
    Q_INVOKABLE explicit TTQeyBas(QWidget *parent = nullptr);
    ~TTQeyBas() override;

    QLabel *LabQuenor() const; // the signature label; none in the input-components copy
    QPushButton *BBtnOk() const; // "确定"; none in the input-components copy
    QPushButton *bbtnExit() const; // "关闭"; none in the input-components copy
    QCheckBox *ChBxBlur() const; // "模糊查询", ticked
    // The tool bar of the input-components copy ("查询", "关闭", hidden "帮助"); none
    // in the document-form copy.
    QToolButton *SBSave() const;
    QToolButton *SBExit() const;
    QToolButton *SBHelp() const;
    QSqlQuery &AQeySign();

    // 1 = OK (OKExit), 0 = 关闭.
    int Tag = 0;
    QString strBlur = QStringLiteral("%"); // "%" while 模糊查询 is ticked
    int intLoadSign = 0; // 1: showing reads the operator's query flag into strQuerySign
    QString strQuerySign;
    QStringList slCondition; // filled by the derived window; line 0 goes to the help
    QStringList slList; // created empty on each show, for the derived window
    QString strFind; // grown by GetSqlFind (input-components copy)

    // Tag 1 and close.
    void OKExit();
    // " And " + field + " Like '" + trimmed value + strBlur + "'" appended to strFind
    // when the trimmed value is not empty (input-components copy).
    void GetSqlFind(const QString &fieldName, const QString &value);

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void updateBlur();

    std::unique_ptr<TTQeyBasPrivate> d;
};

} // namespace KVX_PKG_NAMESPACE
