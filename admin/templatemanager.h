#pragma once

#include <QList>
#include <QString>

namespace kvx {

class Session;

// One template of "票据配置".
struct ManagedTemplate
{
    qint64 id = 0;
    QString modelName; // 票据名称
    QString fileName; // 表名称: the bill data table
    QString ext1; // 显示状态
};

// "票据配置": the templates of the current account set, shown or hidden, and deleted
// with their bill data table.
class TemplateManager
{
public:
    explicit TemplateManager(Session &session);

    bool reload();
    const QList<ManagedTemplate> &rows() const { return m_rows; }
    // The row of the template with this ID; -1 when the account set has none.
    int rowOf(qint64 id) const;

    // The toggle's caption for a row: "隐藏" for a shown template, else "显示".
    static QString toggleCaption(const QString &ext1);
    // Sets the row's Ext1 to the toggle's caption and reports it. True on success.
    bool toggle(int row);
    // Asks first; the registry row and the bill data table go in one transaction.
    bool remove(int row);

private:
    Session &m_session;
    QList<ManagedTemplate> m_rows;
};

} // namespace kvx
