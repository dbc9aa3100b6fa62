#pragma once

#include "templates/elements/tmyelement.h"

namespace kvx {

// A tick box without caption text; its ticked state is its value.
class TMyCheckBox : public TMyElement
{
    Q_OBJECT
public:
    static constexpr ElementKind Kind = ElementKind::CheckBox;
    explicit TMyCheckBox(SurfaceModel *surface);
    const PropertyTable &propertyTable() const override;

    bool checked() const { return m_checked; }
    void setChecked(bool on);
    void toggle() { setChecked(!m_checked); }

    // The bill data table keeps the tick as a Boolean; as text "1"/"0".
    QString valueText() const override
    {
        return m_checked ? QStringLiteral("1") : QStringLiteral("0");
    }
    void setValueText(const QString &text) override;

    bool writesBillColumn() const override { return true; }
    QVariant billColumnValue() const override { return m_checked; }
    void readBillColumn(const QString &value) override { setValueText(value); }
    // Takes 1/0, true/false, yes/no (also y/n, 是/否).
    QString fillRefusal(const QString &value, const FillChecks &checks) const override;
    QString fill(const QString &value) override;

private:
    bool m_checked = false;
};

} // namespace kvx
