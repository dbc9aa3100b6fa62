/*
 * Keeps each caption's print choice as "y" or "n" in one ini section and carries it between that
 * section, the surface's elements and the dialog's two lists. ApplyPrintItems turns the data
 * elements off, then turns on those the section marks "y". PrintItemsModel reads the section once,
 * in its constructor; its move methods change only the lists in memory, and apply() writes them
 * back. Elements therefore follow the dialog only when ApplyPrintItems runs after apply().
 */
#include "workspace/printitems.h"

#include "common/ini/inifile.h"
#include "common/ui/messages.h"
#include "templates/elements/surfacemodel.h"
#include "templates/print/elementprint.h"

namespace kvx {

namespace printitems {

bool isDataKind(ElementKind kind)
{
    return ElementPrint::of(kind).printItem;
}

QStringList captionList(const SurfaceModel &surface)
{
    QStringList out;
    for (const TMyElement *e : surface.elements())
        if (isDataKind(e->kind()))
            out << e->compCaption();
    return out;
}

} // namespace printitems

namespace {

bool listed(const QStringList &captions, const QString &key)
{
    return captions.contains(key, Qt::CaseInsensitive);
}

} // namespace

PrintItemsApplied ApplyPrintItems(SurfaceModel &surface, IniFile &ini, const QStringList &captions)
{
    using namespace printitems;
    PrintItemsApplied out;
    for (TMyElement *e : surface.elements()) {
        if (!isDataKind(e->kind()))
            continue;
        // Everything starts switched off, so an element whose caption has no "y" key needs no
        // further handling below.
        e->setPrintEnabled(false);
        if (!e->isBillNumberBox())
            out.hidden.insert(e);
    }

    for (const QString &caption : captions) {
        // An existing key is left alone, so the operator's earlier choice survives; new captions
        // start as "y", except the ticket number, which starts as "n".
        if (ini.valueExists(Section, caption))
            continue;
        if (!ini.writeString(Section, caption,
                caption == TicketNoCaption ? QStringLiteral("n") : QStringLiteral("y")))
            out.iniWritten = false;
    }

    for (const auto &kv : ini.values(Section)) {
        if (kv.second != QLatin1String("y") || !listed(captions, kv.first))
            continue;
        for (TMyElement *e : surface.elements()) {
            if (isDataKind(e->kind())
                && e->compCaption().compare(kv.first, Qt::CaseInsensitive) == 0) {
                e->setPrintEnabled(true);
                out.hidden.remove(e);
                // With two elements of the same caption only the first is switched on; the second
                // stays off and in the hidden set.
                break;
            }
        }
    }
    return out;
}

PrintItemsModel::PrintItemsModel(IniFile &ini, QStringList captions, Messages &messages)
    : m_ini(ini)
    , m_captions(std::move(captions))
    , m_messages(messages)
{
    using namespace printitems;
    for (const QString &c : m_captions)
        if (m_ini.readString(Section, c) == QLatin1String("n") && !m_right.contains(c))
            m_right << c;
    for (const auto &kv : m_ini.values(Section)) {
        if (kv.second != QLatin1String("y"))
            continue;
        for (const QString &c : m_captions) {
            if (c.compare(kv.first, Qt::CaseInsensitive) == 0 && !m_left.contains(c)) {
                // Stores the spelling from m_captions, not that of the ini key, because the later
                // contains() checks are case-sensitive.
                m_left << c;
                break;
            }
        }
    }
}

bool PrintItemsModel::moveToPrinted(int rightIndex)
{
    if (rightIndex < 0 || rightIndex >= m_right.size()) {
        m_messages.information(QStringLiteral("请选择右边列表的一个打印项目名称后在删除"));
        return false;
    }
    const QString item = m_right.at(rightIndex);
    // A refused move leaves the item in the right list, whereas moveToNotPrinted() takes it out of
    // the left list even when the right already has it.
    if (m_left.contains(item)) {
        m_messages.information(QStringLiteral("您选择的打印项目名称已经在左边列表中了！"));
        return false;
    }
    m_left << item;
    m_right.removeAt(rightIndex);
    return true;
}

bool PrintItemsModel::moveToNotPrinted(int leftIndex)
{
    if (leftIndex < 0 || leftIndex >= m_left.size()) {
        m_messages.information(QStringLiteral("请选择左边列表的一个打印项目名称后在添加"));
        return false;
    }
    const QString item = m_left.takeAt(leftIndex);
    if (!m_right.contains(item))
        m_right << item;
    return true;
}

void PrintItemsModel::allPrinted()
{
    m_left = m_captions;
    m_left.removeDuplicates();
    m_right.clear();
}

void PrintItemsModel::allNotPrinted()
{
    m_right = m_captions;
    m_right.removeDuplicates();
    m_left.clear();
}

bool PrintItemsModel::apply()
{
    using namespace printitems;
    // A failed erase still counts as success when the section is absent afterwards.
    bool ok = m_ini.eraseSection(Section) || !m_ini.sectionExists(Section);
    // The write stands before "&& ok", so the remaining keys are still written after one fails.
    for (const QString &c : m_left)
        if (listed(m_captions, c))
            ok = m_ini.writeString(Section, c, QStringLiteral("y")) && ok;
    for (const QString &c : m_right)
        if (listed(m_captions, c))
            ok = m_ini.writeString(Section, c, QStringLiteral("n")) && ok;
    return ok;
}

} // namespace kvx
