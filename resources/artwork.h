#pragma once

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

namespace kvx::artwork {

// The pictures a program folder ships with, by their path below the program folder
// ("image/bom/no.bmp", "image/系统管理/PJ41.bmp", ...). Drawn, not stored, so that
// the repository holds their source and no binaries.
QList<QPair<QString, QImage>> shippedPictures();

// Synthetic backgrounds of the two sample templates: a pre-printed bank transfer
// voucher and a transfer cheque, at the size of their templates.
QImage transferVoucherBackground();
QImage chequeBackground();
inline constexpr int VoucherWidth = 760;
inline constexpr int VoucherHeight = 340;
inline constexpr int ChequeWidth = 720;
inline constexpr int ChequeHeight = 280;

// The pictures of the sample category.
QImage categoryPicture(const QString &name);

} // namespace kvx::artwork
