/*
 * Carries one chosen master-data row into the other elements of a surface, and takes those values
 * out again. A fill asks the surface's ElementLookup for each matching drop-down's field, sets the
 * box's text and copies it to the element named by its commitCtl. Clearing follows the same two
 * steps with an empty text and needs no lookup, whereas the fills return at once without one.
 * Nothing is remembered here between calls: what was filled is known from the boxes themselves.
 */
#include "templates/elements/linkedcombos.h"

#include "templates/elements/elementlookup.h"
#include "templates/elements/formula.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmymoneycell.h"
#include "templates/elements/tmynumcode.h"
#include "text/texthelpers.h"

#include <cmath>

namespace kvx {

namespace {
// Exact name match. For these tables a key with several rows makes the fill ask the operator; for
// other tables the first row is taken without a question.
bool isCustomerTable(const QString &table)
{
    return table == QStringLiteral("客户资料") || table == QStringLiteral("外地客户表")
        || table == QStringLiteral("外币客户表");
}

// The result of the write is dropped, so a caption that no amount element bears is passed over
// silently.
void mirror(SurfaceModel &surface, const QString &caption, const QString &text)
{
    if (!caption.isEmpty())
        WriteLinkTarget(surface, caption, text);
}
} // namespace

bool WriteLinkTarget(SurfaceModel &surface, const QString &caption, const QString &text)
{
    if (caption.isEmpty())
        return false;
    TMyElement *target = FindAmountElement(surface, caption);
    if (TMyEdit *edit = elementCast<TMyEdit>(target)) {
        edit->setText(text);
        return true;
    }
    if (TMyMoneyCell *cell = elementCast<TMyMoneyCell>(target)) {
        // The cells hold digits only: a text that is no amount leaves them empty
        // rather than showing a stale or zero amount.
        const QString t = text.trimmed();
        // Stays false when the text is no plain number, so "abc" reaches the cell as a null
        // string, while " 12.5 " is trimmed and goes on as 12.5.
        bool ok = false;
        const double v = IsPlainNumber(t) ? t.toDouble(&ok) : 0;
        cell->spreadAmount(ok && std::isfinite(v) ? FormatAmountPlain(v) : QString());
        return true;
    }
    return false;
}

void FillLinkedCombos(SurfaceModel &surface, const QString &table, const QString &keyField,
    const QString &sourceCaption, const QString &value)
{
    ElementLookup *lookup = surface.lookup();
    if (!lookup || table.isEmpty() || keyField.isEmpty())
        return;
    // Limits the question to one per call. With two matching rows and three boxes, a pick at the
    // first box sets chosenId and the other two read that same row; a cancel leaves chosenId
    // empty, and the boxes fall back to their first match without asking again.
    bool asked = false;
    std::optional<QVariant> chosenId;
    // The list can change while texts are set (mirrored edits recompute formulas),
    // so walk a copy.
    const QList<TMyElement *> elements = surface.elements();
    for (TMyElement *e : elements) {
        TMyComboBox *box = elementCast<TMyComboBox>(e);
        if (!box || box->compCaption() == sourceCaption || box->tableName() != table
            || box->fieldName().isEmpty() || box->fieldName() == keyField || !box->isliandong())
            continue;
        QString r;
        if (chosenId) {
            r = lookup->fieldById(table, box->fieldName(), *chosenId).valueOr(QString());
        } else {
            const Result<QList<ElementLookup::Match>> rows
                = lookup->rowsByKey(table, box->fieldName(), keyField, value);
            if (rows.ok() && !rows->isEmpty()) {
                r = rows->first().value;
                if (rows->size() > 1 && isCustomerTable(table) && !asked) {
                    asked = true;
                    chosenId = lookup->chooseRow(
                        table, keyField, value, QStringLiteral("请选择一个") + box->fieldName());
                    if (chosenId)
                        r = lookup->fieldById(table, box->fieldName(), *chosenId)
                                .valueOr(QString());
                }
            }
        }
        // Also runs with an empty text when the lookup failed or found no row, so neither the box
        // nor its target keeps the value of an earlier row.
        box->setFilledText(r);
        mirror(surface, box->commitCtl(), r);
    }
}

void FillNumberBoxes(SurfaceModel &surface, const QString &table, const QString &numBoxCaption,
    const QString &keyField, const QString &value)
{
    ElementLookup *lookup = surface.lookup();
    if (!lookup)
        return;
    for (TMyElement *e : surface.elements()) {
        TMyNumCode *box = elementCast<TMyNumCode>(e);
        if (!box || box->compCaption() != numBoxCaption || box->numFieldName().isEmpty())
            continue;
        const Result<QList<ElementLookup::Match>> rows
            = lookup->rowsByKey(table, box->numFieldName(), keyField, value);
        // Without a match the digits stay as they are, unlike the drop-downs, which are emptied.
        if (rows.ok() && !rows->isEmpty())
            box->placeDigits(rows->first().value);
        return; // only the first such box
    }
}

void ClearLinkedCombos(SurfaceModel &surface, const QString &table, const QString &sourceCaption)
{
    const QList<TMyElement *> elements = surface.elements();
    for (TMyElement *e : elements) {
        TMyComboBox *box = elementCast<TMyComboBox>(e);
        // Wider than the fill's test: isliandong and the field name play no part, so a box showing
        // the key field is cleared too.
        if (!box || box->compCaption() == sourceCaption || box->tableName() != table)
            continue;
        // Values the fill put there go too: a customer drop-down's list is emptied
        // when a bill opens, so its filled value is none of its items.
        if (box->text().isEmpty()
            || !(box->items().contains(box->text()) || box->textFromLinkedFill()))
            continue;
        box->setText(QString());
        // Reached just for boxes cleared here; a box with hand-typed text keeps both its text and
        // its target's.
        mirror(surface, box->commitCtl(), QString());
    }
}

} // namespace kvx
