#pragma once

#include "common/core/result.h"

#include <QString>

namespace kvx {

class Session;
class SurfaceModel;

bool IsCustomerTable(const QString &table); // 客户资料, 外地客户表, 外币客户表

// "保存客户资料": adds the customer the bill's customer drop-downs show, unless the
// name is already stored with the same (or an empty) account. An account counts as
// stored when a stored account begins with it. Failures are shown and returned.
Status SaveCustomerFromBill(
    Session &session, const SurfaceModel &surface, const QString &accountSet);

// "保存用途": adds every non-empty purpose drop-down's text not yet stored for the
// account set.
Status SavePurposeFromBill(
    Session &session, const SurfaceModel &surface, const QString &accountSet);

} // namespace kvx
