/*
 * Builds the two sample bill templates in memory. Each builder starts from a surface sized to its
 * drawn background, then places elements at fixed pixel rectangles through small helpers that
 * preset one kind of field. Elements refer to each other by caption, so an amount finds its digit
 * cells by name and not by pointer. The list at the end pairs each builder with its names and
 * first bill number, and callers loop over that list.
 */
#include "resources/sampletemplates.h"

#include "resources/artwork.h"
#include "templates/elements/dateformat.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmydatepicker.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmymoneycell.h"

#include <QBuffer>

namespace kvx {

namespace {

// Encodes into memory through a QBuffer, because QImage::save needs a device; 88 is the quality on
// Qt's scale of 0 to 100.
QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 88);
    return bytes;
}

// T::Kind tells the model which class to create, and the static_cast relies on that pairing: a
// class whose Kind produced another type would be miscast without a check.
template <typename T> T *place(SurfaceModel &s, const QString &caption, const QRect &bounds)
{
    auto *e = static_cast<T *>(s.createElement(T::Kind, bounds.topLeft()));
    (void)s.renameCaption(e, caption); // the samples' captions are distinct
    // Creation was given only the top-left corner, so the size has to be set here.
    e->setBounds(bounds);
    return e;
}

TMyEdit *edit(
    SurfaceModel &s, const QString &caption, const QRect &bounds, const QString &text = QString())
{
    auto *e = place<TMyEdit>(s, caption, bounds);
    e->setText(text);
    return e;
}

// An amount edit that turns into words on leaving; `cell` receives its digits.
TMyEdit *amount(
    SurfaceModel &s, const QString &caption, const QRect &bounds, bool english, const QString &cell)
{
    // The target cell is given by caption and may be placed later, as both builders do. An empty
    // `cell` leaves the automatic transfer unset, which the English amounts use.
    TMyEdit *e = edit(s, caption, bounds);
    e->setIsBigWrite(true);
    e->setShowLetterMoney(english);
    e->setUMoneyStyle(english ? QString() : QStringLiteral("人民币"));
    if (!cell.isEmpty()) {
        e->setAutoChangeMoneyCell(true);
        e->setCommitMoneyCell(cell);
    }
    return e;
}

// A drop-down on a 客户资料 column. The payee name is the main one: choosing a
// customer fills the account and bank drop-downs from the same row, and a payee typed
// with its account and bank becomes one customer row when the bill is saved.
TMyComboBox *customer(
    SurfaceModel &s, const QString &caption, const QRect &bounds, const QString &field)
{
    auto *box = place<TMyComboBox>(s, caption, bounds);
    box->setTableName(QStringLiteral("客户资料"));
    box->setFieldName(field);
    box->setIsMainIdx(field == QStringLiteral("客户名称"));
    return box;
}

// The bill-number drop-down: it offers the template's registered numbers not yet used.
TMyComboBox *billNumber(SurfaceModel &s, const QRect &bounds)
{
    auto *box = place<TMyComboBox>(s, QStringLiteral("票据号码"), bounds);
    box->setIsTicketNo(true);
    return box;
}

// Both builders pass an empty source, because the link is made from the amount's side through its
// commit cell.
TMyMoneyCell *cells(
    SurfaceModel &s, const QString &caption, const QRect &bounds, const QString &source)
{
    auto *c = place<TMyMoneyCell>(s, caption, bounds);
    c->setHiMoney(QStringLiteral("亿"));
    c->setLoMoney(QStringLiteral("分"));
    c->setMoneyStyle(QStringLiteral("￥"));
    c->setHiddenFirstRow(true);
    c->setCommitCtl(source);
    // The bounds are applied again after the digit range and the hidden row, so the requested
    // rectangle is the last one set.
    c->setBounds(bounds);
    return c;
}

// The size comes from the picture itself, so element coordinates and background pixels share one
// scale.
std::unique_ptr<SurfaceModel> surface(const QString &name, const QImage &background)
{
    auto s = std::make_unique<SurfaceModel>();
    s->setModelName(name);
    s->setSize(background.width(), background.height());
    s->setBackgroundJpeg(jpeg(background));
    s->setPrintBackImg(false);
    return s;
}

} // namespace

std::unique_ptr<SurfaceModel> BuildTransferVoucher()
{
    auto s = surface(QStringLiteral("银行转账凭证"), artwork::transferVoucherBackground());
    auto *date = place<TMyDatePicker>(*s, QStringLiteral("日期"), QRect(70, 62, 220, 24));
    date->setFormat(QString::fromUtf16(dateformat::CapitalZeroPadded));
    // A fixed date keeps the built template the same on whatever day it is built.
    date->setDate(QDate(2009, 1, 5));
    billNumber(*s, QRect(560, 60, 176, 26));
    edit(*s, QStringLiteral("付款人"), QRect(96, 100, 276, 22), QStringLiteral("本公司"));
    edit(*s, QStringLiteral("付款账号"), QRect(96, 130, 276, 22));
    edit(*s, QStringLiteral("付款银行"), QRect(96, 160, 276, 22));
    customer(*s, QStringLiteral("收款人"), QRect(456, 100, 276, 22), QStringLiteral("客户名称"));
    customer(*s, QStringLiteral("收款账号"), QRect(456, 130, 276, 22), QStringLiteral("账号"));
    customer(*s, QStringLiteral("收款银行"), QRect(456, 160, 276, 22), QStringLiteral("开户银行"));
    // The last argument must equal the caption of the cells placed next; rename both together.
    amount(*s, QStringLiteral("金额"), QRect(110, 212, 326, 22), false, QStringLiteral("金额栏"));
    cells(*s, QStringLiteral("金额栏"), QRect(460, 206, 280, 34), QString());
    amount(*s, QStringLiteral("英文金额"), QRect(90, 244, 646, 22), true, QString());
    edit(*s, QStringLiteral("用途"), QRect(90, 274, 646, 22));
    return s;
}

std::unique_ptr<SurfaceModel> BuildCheque()
{
    auto s = surface(QStringLiteral("转账支票"), artwork::chequeBackground());
    auto *date = place<TMyDatePicker>(*s, QStringLiteral("出票日期"), QRect(100, 62, 300, 24));
    date->setFormat(QString::fromUtf16(dateformat::Bank));
    date->setDate(QDate(2009, 1, 5));
    billNumber(*s, QRect(576, 60, 126, 26));
    // The cheque has only the payee name from 客户资料, with no linked account or bank drop-down as on
    // the voucher.
    customer(*s, QStringLiteral("收款人"), QRect(90, 93, 606, 22), QStringLiteral("客户名称"));
    amount(*s, QStringLiteral("金额"), QRect(130, 142, 270, 22), false, QStringLiteral("金额栏"));
    cells(*s, QStringLiteral("金额栏"), QRect(420, 136, 280, 34), QString());
    amount(*s, QStringLiteral("英文金额"), QRect(100, 180, 596, 22), true, QString());
    edit(*s, QStringLiteral("用途"), QRect(90, 216, 606, 22));
    return s;
}

// Built on the first call and kept for the life of the program, so the reference stays valid. The
// order of entries also sets the order in which LoadSamples numbers the shortcuts.
const QList<SampleTemplate> &sampleTemplates()
{
    static const QList<SampleTemplate> list {
        { QStringLiteral("银行转账凭证"), QStringLiteral("银行转账凭证.mf"), &BuildTransferVoucher,
            QStringLiteral("00012345") },
        { QStringLiteral("转账支票"), QStringLiteral("转账支票.mf"), &BuildCheque,
            QStringLiteral("10203040") },
    };
    return list;
}

} // namespace kvx
