#include "workspace/billfill.h"

#include "app/session.h"
#include "common/ini/inifile.h"
#include "templates/elements/amountinput.h"
#include "templates/elements/elementlookup.h"
#include "templates/elements/formula.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmycheckbox.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmydatepicker.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmymoneycell.h"
#include "templates/elements/tmynumcode.h"
#include "templates/file/templateregistry.h"
#include "workspace/billmasterdata.h"
#include "workspace/billnumbers.h"

#include <QDate>

#include <cmath>

namespace kvx {

BillSettings BillSettings::read(const QString &settingsPath)
{
    const IniFile ini(settingsPath);
    BillSettings s;
    const CurrencySettings currency = CurrencySettings::read(ini);
    s.currencySign = currency.smallSign;
    s.currencyName = currency.bigSign;
    s.company = CompanyLink::read(ini);
    s.saveCustomer = ini.readInteger(QStringLiteral("zdh"), QStringLiteral("issavezl"), 1) != 0;
    s.savePurpose = ini.readInteger(QStringLiteral("zdh"), QStringLiteral("issaveyt"), 1) != 0;
    return s;
}

Result<TemplateRow> OpenBillTemplate(
    Session &session, const QString &table, SurfaceModel &surface, DbElementLookup &lookup)
{
    TemplateRegistry registry(session.connection());
    const db::DbResult<std::optional<TemplateRow>> row = registry.findByFileName(table);
    if (!row.ok())
        return Result<TemplateRow>::failure(row.error.text());
    if (!row.value)
        return Result<TemplateRow>::failure(QStringLiteral("模板不存在"));
    surface.setMessages(&session.messages());
    surface.setLookup(&lookup);
    surface.setDesigning(false);
    TemplateReadOptions options;
    options.forFilling = true;
    const Result<TemplateReadReport> read = registry.load(table, surface, options);
    if (!read.ok())
        return Result<TemplateRow>::failure(read.error());
    // The registry names the bill; the bill-number lists follow that name.
    surface.setMFileName(table);
    for (TMyElement *e : surface.elements())
        if (TMyComboBox *box = elementCast<TMyComboBox>(e); box && box->isTicketNo())
            box->reloadItems();
    return *row.value;
}

namespace {

void initElements(SurfaceModel &surface, const BillSettings &settings, bool existing)
{
    for (TMyElement *e : surface.elements()) {
        e->setTag(0);
        switch (e->kind()) {
        case ElementKind::Edit: {
            auto *edit = static_cast<TMyEdit *>(e);
            if (edit->isBigWrite() || edit->moneyFormt()) {
                edit->setUMoneyStyle(
                    edit->isBigWrite() ? settings.currencyName : settings.currencySign);
                if (existing)
                    edit->reformatAmount();
            } else if (existing) {
                edit->textEdited(edit->text());
            }
            break;
        }
        case ElementKind::DatePicker:
            if (!existing)
                static_cast<TMyDatePicker *>(e)->setDate(QDate::currentDate());
            break;
        case ElementKind::MoneyCell:
            if (!existing)
                static_cast<TMyMoneyCell *>(e)->setMoneyStyle(settings.currencySign);
            break;
        case ElementKind::ComboBox: {
            auto *box = static_cast<TMyComboBox *>(e);
            if (IsCustomerTable(box->tableName())) {
                if (!box->isMainIdx()) {
                    const QString text = box->text();
                    box->setItems({});
                    box->setText(text);
                }
            } else if (existing) {
                RunComboChange(*box);
            }
            break;
        }
        default:
            break;
        }
    }
    if (!existing)
        ApplyCompanyDefault(surface, settings.company);
}

// Why an amount is refused, in the words of the command line.
QString amountRefusal(AmountProblem problem, const QString &value)
{
    switch (problem) {
    case AmountProblem::None:
        return QString();
    case AmountProblem::NotANumber:
        return QStringLiteral("\"%1\" is no amount (digits, thousands grouped by three, at "
                              "most one \".\")")
            .arg(value);
    case AmountProblem::Negative:
        return QStringLiteral("the amount %1 is negative").arg(value);
    case AmountProblem::TooManyDecimals:
        return QStringLiteral("the amount %1 has more than two decimals").arg(value);
    case AmountProblem::TooLargeForWords:
        return QStringLiteral("the amount %1 is too large to be written in words").arg(value);
    case AmountProblem::TooLargeForCells:
        return QStringLiteral("the amount %1 has more places than the amount cells").arg(value);
    case AmountProblem::TooLarge:
        return QStringLiteral("the amount %1 is too large").arg(value);
    }
    return QString();
}

std::optional<bool> parseBool(const QString &value)
{
    const QString t = value.trimmed().toLower();
    if (t == u"1" || t == u"true" || t == u"yes" || t == u"y" || t == u"是")
        return true;
    if (t == u"0" || t == u"false" || t == u"no" || t == u"n" || t == u"否")
        return false;
    return std::nullopt;
}

QString refused(const QString &caption, const QString &why)
{
    return QStringLiteral("%1: %2").arg(caption, why);
}

// Checks that the value can be entered into the element; the reason when not.
QString check(TMyElement &e, const QString &value, db::Connection *connection, const QString &table)
{
    const QString caption = e.compCaption();
    switch (e.kind()) {
    case ElementKind::Edit: {
        auto &edit = static_cast<TMyEdit &>(e);
        for (const QChar ch : value)
            if (!edit.acceptsKey(ch))
                return refused(caption,
                    QStringLiteral("only digits can be typed here, not \"%1\"").arg(value));
        // The box reads the value as it would read the operator's typing.
        if (IsAmountEdit(edit))
            if (const AmountReading read = ReadEditAmount(edit, value); !read.ok())
                return refused(caption, amountRefusal(read.problem, value.trimmed()));
        return QString();
    }
    case ElementKind::ComboBox: {
        auto &box = static_cast<TMyComboBox &>(e);
        if (box.isTicketNo() && connection && !value.isEmpty()) {
            const db::DbResult<bool> used = IsBillNumberUsed(*connection, table, value);
            if (!used.ok())
                return refused(caption, used.error.text());
            if (used.value)
                return refused(
                    caption, QStringLiteral("the bill number %1 is already used").arg(value));
        }
        return QString();
    }
    case ElementKind::DatePicker:
        if (!QDate::fromString(value.trimmed(), QStringLiteral("yyyy-MM-dd")).isValid())
            return refused(
                caption, QStringLiteral("\"%1\" is no date of the form YYYY-MM-DD").arg(value));
        return QString();
    case ElementKind::CheckBox:
        if (!parseBool(value))
            return refused(
                caption, QStringLiteral("\"%1\" is neither 1/0, true/false nor yes/no").arg(value));
        return QString();
    case ElementKind::NumCode: {
        auto &num = static_cast<TMyNumCode &>(e);
        const QString t = value.trimmed();
        for (const QChar ch : t)
            if (!(ch >= u'0' && ch <= u'9'))
                return refused(caption, QStringLiteral("\"%1\" is not made of digits").arg(value));
        if (t.size() > num.numBits())
            return refused(caption,
                QStringLiteral("\"%1\" has more than %2 digits").arg(value).arg(num.numBits()));
        return QString();
    }
    case ElementKind::MoneyCell: {
        auto &cell = static_cast<TMyMoneyCell &>(e);
        const AmountReading read = ReadCellAmount(cell, value);
        if (read.isEmpty())
            return QString();
        if (!read.ok())
            return refused(caption, amountRefusal(read.problem, value.trimmed()));
        if (cell.writeread())
            return refused(caption, QStringLiteral("the cells are read-only"));
        const double x = read.typed.value();
        if (cell.maxMoney() != 0 && x > cell.maxMoney())
            return refused(caption,
                QStringLiteral("%1 is over the limit %2")
                    .arg(read.typed.digits, ShortestDecimal(cell.maxMoney())));
        return QString();
    }
    default:
        return refused(caption, QStringLiteral("a %1 cannot be filled").arg(e.className()));
    }
}

// Types the amount into the cells from the first one on, as an operator would.
QString typeIntoCells(TMyMoneyCell &cell, const QString &value)
{
    const TypedAmount typed = ReadTypedAmount(value);
    const QString t = typed.digits;
    const int n = cell.columnCount();
    cell.spreadAmount(QString());
    if (typed.isEmpty()) {
        // Emptying every cell by hand: backspace in each.
        for (int c = 0; c < n; ++c) {
            cell.setCurrentColumn(c);
            cell.keyPress(u'\b');
        }
        return QString();
    }
    const double x = typed.value();
    // The cells the amount fills, taken from the model's own spreading.
    cell.spreadAmount(FormatAmountPlain(x));
    const QStringList digits = cell.digits();
    cell.spreadAmount(QString());
    for (int c = 0; c < n; ++c) {
        if (digits.value(c).isEmpty())
            continue;
        cell.setCurrentColumn(c);
        if (!cell.keyPress(digits.value(c).at(0)))
            return refused(cell.compCaption(), QStringLiteral("the cells refused %1").arg(t));
        cell.keyReleased();
    }
    if (std::llround(cell.saveMoneyNum().toDouble() * 100) != std::llround(x * 100))
        return refused(cell.compCaption(), QStringLiteral("%1 does not fit into the cells").arg(t));
    return QString();
}

QString enter(TMyElement &e, const QString &value)
{
    switch (e.kind()) {
    case ElementKind::Edit: {
        auto &edit = static_cast<TMyEdit &>(e);
        edit.enter();
        edit.textEdited(value);
        edit.leave();
        return QString();
    }
    case ElementKind::ComboBox: {
        auto &box = static_cast<TMyComboBox &>(e);
        box.enter();
        const int index = int(box.items().indexOf(value));
        if (index >= 0)
            box.chooseItem(index);
        else
            box.textEdited(value);
        box.leave();
        return QString();
    }
    case ElementKind::DatePicker:
        static_cast<TMyDatePicker &>(e).calendarClosed(
            QDate::fromString(value.trimmed(), QStringLiteral("yyyy-MM-dd")));
        return QString();
    case ElementKind::CheckBox:
        static_cast<TMyCheckBox &>(e).setChecked(*parseBool(value));
        return QString();
    case ElementKind::NumCode: {
        // Typed from the first cell on, which also keeps SaveNum (the customer
        // row's number column comes from it).
        auto &num = static_cast<TMyNumCode &>(e);
        num.placeDigits(QString());
        num.setCurrentColumn(0);
        for (const QChar ch : value.trimmed()) {
            num.keyPress(ch);
            num.keyReleased();
        }
        return QString();
    }
    case ElementKind::MoneyCell:
        return typeIntoCells(static_cast<TMyMoneyCell &>(e), value);
    default:
        return QString();
    }
}

} // namespace

void InitNewBill(SurfaceModel &surface, const BillSettings &settings)
{
    initElements(surface, settings, false);
}

void InitExistingBill(SurfaceModel &surface, const BillSettings &settings)
{
    initElements(surface, settings, true);
}

Result<QList<QPair<QString, QString>>> ParseAssignments(const QStringList &args)
{
    using R = Result<QList<QPair<QString, QString>>>;
    QList<QPair<QString, QString>> out;
    for (const QString &arg : args) {
        const qsizetype eq = arg.indexOf(u'=');
        if (eq <= 0)
            return R::failure(QStringLiteral("\"%1\" is not of the form CAPTION=VALUE").arg(arg));
        out.append({ arg.left(eq).trimmed(), arg.mid(eq + 1) });
    }
    return out;
}

Status FillBill(
    SurfaceModel &surface, const QList<QPair<QString, QString>> &values, db::Connection *connection)
{
    QList<TMyElement *> targets;
    for (const auto &[caption, value] : values) {
        TMyElement *e = surface.findByCaption(caption);
        if (!e)
            return Status::failure(
                QStringLiteral("%1: the template has no element of that caption").arg(caption));
        if (const QString why = check(*e, value, connection, surface.mFileName()); !why.isEmpty())
            return Status::failure(why);
        targets << e;
    }
    for (int i = 0; i < values.size(); ++i)
        if (const QString why = enter(*targets.at(i), values.at(i).second); !why.isEmpty())
            return Status::failure(why);
    return Status::success();
}

} // namespace kvx
