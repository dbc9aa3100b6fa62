#pragma once

#include "records/batchprint.h"

#include <QString>

#include <memory>

namespace kvxctl {

// A batch's printer job held against the spooler (CUPS) where there is one: the job is
// refused before anything is drawn when its queue is stopped or rejects jobs, and it
// fails at the end when the spooler did not take it. Qt hands the finished job over
// without saying whether it was taken, and a bill must not stay marked printed for a
// job that never got in. Without the spooler's library it is the inner sink alone.
class SpooledPageSink : public kvx::BatchPageSink
{
public:
    SpooledPageSink(std::unique_ptr<kvx::BatchPageSink> inner, QString printer);

    kvx::Status begin(
        const kvx::report::Report &setup, const kvx::report::RenderOptions &options) override;
    kvx::Status write(const kvx::report::ReportPage &page) override;
    kvx::Status end() override;
    void abandon() override;

    kvx::BatchPageSink &inner() { return *m_inner; }

private:
    std::unique_ptr<kvx::BatchPageSink> m_inner;
    QString m_printer;
    bool m_spooled = false; // the spooler has the queue
};

} // namespace kvxctl
