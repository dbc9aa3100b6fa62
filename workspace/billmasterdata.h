#pragma once

#include "common/core/result.h"

#include <QString>

namespace kvx {

class Messages;
class Session;
class SurfaceModel;
namespace db {
class Connection;
}

bool IsCustomerTable(const QString &table); // 客户资料, 外地客户表, 外币客户表

// "保存客户资料": adds the customer the bill's customer drop-downs show, unless the
// name is already stored with the same (or an empty) account. An account counts as
// stored when a stored account begins with it. Failures (a text longer than its
// column holds among them) are shown and returned.
Status SaveCustomerFromBill(
    db::Connection &c, Messages &messages, const SurfaceModel &surface, const QString &accountSet);
Status SaveCustomerFromBill(
    Session &session, const SurfaceModel &surface, const QString &accountSet);

// "保存用途": adds every non-empty purpose drop-down's text not yet stored for the
// account set.
Status SavePurposeFromBill(
    db::Connection &c, Messages &messages, const SurfaceModel &surface, const QString &accountSet);
Status SavePurposeFromBill(
    Session &session, const SurfaceModel &surface, const QString &accountSet);

} // namespace kvx
