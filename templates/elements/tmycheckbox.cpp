/*
 * Implements a tick box whose value reaches it by two routes. Loading stored text turns whatever
 * it does not recognise into an unticked box, while filling a bill first asks fillRefusal and
 * leaves the tick alone on unreadable input. Both end in setChecked, which notifies only on a real
 * change.
 */
#include "templates/elements/tmycheckbox.h"

namespace kvx {

namespace {
// Returns no value for unknown or empty text, which lets callers tell "unticked" from
// "unreadable". Blanks and case are ignored, so " Yes " gives true.
std::optional<bool> parseTick(const QString &value)
{
    const QString t = value.trimmed().toLower();
    if (t == u"1" || t == u"true" || t == u"yes" || t == u"y" || t == u"是")
        return true;
    if (t == u"0" || t == u"false" || t == u"no" || t == u"n" || t == u"否")
        return false;
    return std::nullopt;
}
} // namespace

TMyCheckBox::TMyCheckBox(SurfaceModel *surface)
    : TMyElement(Kind, surface)
{
    setSaveToTable(true);
    setPrintEnabled(true);
}

const PropertyTable &TMyCheckBox::propertyTable() const
{
    static const PropertyTable table = [] {
        PropertyTable t;
        addGeometry(t);
        PropertyBuilder<TMyCheckBox> b(t, PropOrigin::Inherited);
        b.boolean(
            QStringLiteral("Checked"), &TMyCheckBox::checked, &TMyCheckBox::setChecked, false);
        addTabOrder(t);
        addLock(t);
        addCompCaption(t);
        addPrintEnabled(t);
        addSaveToTable(t);
        addJustPrint(t);
        addSaveTabOrder(t);
        return t;
    }();
    return table;
}

void TMyCheckBox::setChecked(bool on)
{
    if (m_checked == on)
        return;
    m_checked = on;
    notifyChanged();
}

void TMyCheckBox::setValueText(const QString &text)
{
    const QString t = text.trimmed().toLower();
    setChecked(t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("-1")
        || t == QLatin1String("yes"));
}

QString TMyCheckBox::fillRefusal(const QString &value, const FillChecks &) const
{
    if (!parseTick(value))
        return QStringLiteral("\"%1\" is neither 1/0, true/false nor yes/no").arg(value);
    return QString();
}

QString TMyCheckBox::fill(const QString &value)
{
    if (const std::optional<bool> on = parseTick(value))
        setChecked(*on);
    // An unreadable value is not reported here; fillRefusal gives the reason for it.
    return QString();
}

} // namespace kvx
