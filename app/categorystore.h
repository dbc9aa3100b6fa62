#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace kvx {

class Session;

// One bill category of tb_pjzl.
struct CategoryRow
{
    int code = 0; // 种类编码, assigned by the database
    QString name; // 种类名称
    QString picture; // 缩略图: a file name in image/pjlb
    int order = 0; // 显示顺序
    int scheme = -1; // 打印方案: a tb_setprinter id, -1 for the default scheme
};

// What the category editor saves.
struct CategoryDraft
{
    int code = 0; // 0: a new category
    QString name;
    QString chosenPicture; // a file picked with the folder button during this editing
    int scheme = -1;
};

// The categories and what the category windows and the main window do with them.
// Failed statements show RunSql's messages.
class CategoryStore
{
public:
    static constexpr qint64 MaxPictureBytes = 1048576;

    explicit CategoryStore(Session &session);

    // Every category in 显示顺序 order; false when the query failed (rows emptied).
    bool reload();
    const QList<CategoryRow> &rows() const { return m_rows; }
    int indexOf(int code) const;
    // One category read afresh; code 0 when it is gone or the query failed.
    CategoryRow read(int code);

    // The editor's "保存". Refusals show their message; nameMissing is set for the
    // empty name (the editor focuses the name field). The saved category's code, or 0.
    int save(const CategoryDraft &draft, bool *nameMissing = nullptr);

    // Asks first; refuses while a template belongs to the category. True when deleted.
    bool remove(int code);

    // Exchanges 显示顺序 with the neighbour above / below; false when there is none.
    bool moveUp(int code);
    bool moveDown(int code);

    // The printer schemes the editor offers after "默认" (-1): id and printer name.
    QList<QPair<int, QString>> printerSchemes();

    // The picture's file name for a category name: the name with ".bmp", every
    // character that could leave image/pjlb or is not allowed in a file name
    // replaced by "_".
    static QString pictureFileName(const QString &categoryName);

private:
    bool swapWith(int code, int step);

    Session &m_session;
    QList<CategoryRow> m_rows;
};

} // namespace kvx
