#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace kvx {

class SurfaceModel;

// The two templates a new program folder can start with.
struct SampleTemplate
{
    QString modelName; // the registry's ModelName
    QString file; // the template file's name in Model/
    std::unique_ptr<SurfaceModel> (*build)();
    QString firstBillNumber; // a new folder registers a short run of bill numbers from here
};
const QList<SampleTemplate> &sampleTemplates();

// A bank transfer voucher: date, bill-number drop-down, payer and payee with accounts and
// banks (the payee's three drop-downs linked to 客户资料),
// amount in Chinese capitals spread over place-value cells, amount in English, purpose.
std::unique_ptr<SurfaceModel> BuildTransferVoucher();
// A transfer cheque: bank-format date, cheque-number drop-down, payee (from 客户资料),
// amounts and purpose.
std::unique_ptr<SurfaceModel> BuildCheque();

} // namespace kvx
