#pragma once

#include "app/session.h"

#include <QList>
#include <QString>

namespace kvx {

// A module or a template the shortcut bar can link to.
struct ShortcutCandidate
{
    QString code; // linkbm: a module number or a template's ID
    QString name; // the module's name, or the template's ModelName
};

// One shortcut of the bottom bar (tb_bomlink).
struct ShortcutRow
{
    int id = 0;
    QString code; // linkbm
    QString text; // linkmc, with an optional short name in brackets
    QString isTicket; // "0" module, "1" template
    int order = 0;
};

// "系统设置": the shortcut bar of the current account set and the four system flags.
// Statement failures show RunSql's messages.
class SystemSettingsModel
{
public:
    static constexpr int MaxShortcuts = 8;

    explicit SystemSettingsModel(Session &session);

    // Both lists, as the first tab shows them.
    bool reload();
    const QList<ShortcutCandidate> &candidates() const { return m_candidates; }
    const QList<ShortcutRow> &shortcuts() const { return m_shortcuts; }

    // "添加->" with the candidate at the index (-1: none selected). The refusals show
    // their message; noCandidate is set when the operator must pick one first.
    bool add(int candidate, bool *noCandidate = nullptr);
    // "<-删除" with the shortcut at the index.
    bool remove(int shortcut);
    // "设置简称": the text up to its first "[" with "[" + shortName + "]".
    bool setShortName(int shortcut, const QString &shortName);
    static QString withShortName(const QString &text, const QString &shortName);
    // The arrows; false when nothing moved.
    bool moveUp(int shortcut);
    bool moveDown(int shortcut);

    // "应用": stores the flags and copies them into the session.
    bool apply(const SystemFlags &flags);

    // The window's result: 1 after a change to the shortcuts or "应用".
    int result() const { return m_result; }
    void setResult(int r) { m_result = r; }

private:
    bool move(int shortcut, int step);

    Session &m_session;
    QList<ShortcutCandidate> m_candidates;
    QList<ShortcutRow> m_shortcuts;
    int m_result = 0;
};

} // namespace kvx
