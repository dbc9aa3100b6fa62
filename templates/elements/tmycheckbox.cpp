#include "templates/elements/tmycheckbox.h"

namespace kvx {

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

} // namespace kvx
