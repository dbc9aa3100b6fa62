#pragma once

// The session of the bill commands: a program folder's database open, the system
// flags read, one template of it opened for filling. Header only: the commands module
// is built from the cmd_*.cpp files, foldersession.cpp and moduleentry.cpp.
//
//     kvxctl::BillContext bill;
//     if (!bill.open(home, table))
//         return 1; // the reason is on stderr
//     ... bill.session, bill.surface, bill.row, bill.settingsPath() ...

#include "app/productdatabase.h"
#include "app/session.h"
#include "app/systemparameters.h"
#include "templates/elements/elementlookup.h"
#include "templates/elements/surfacemodel.h"
#include "templates/file/templateregistry.h"
#include "tools/kvxctl/foldersession.h"
#include "workspace/billfill.h"
#include "workspace/linkedfields.h"

#include <memory>

namespace kvxctl {

// A program folder's session for the bills of a template: the database open, the
// system flags read, the template's account set as the current one.
struct BillContext : FolderSession
{
    std::unique_ptr<kvx::DbElementLookup> lookup;
    kvx::SurfaceModel surface;
    kvx::TemplateRow row;

    // The session and the template's row, without loading the template.
    bool openSession(const QString &home, const QString &table)
    {
        if (!FolderSession::open(home, true))
            return false;
        kvx::TemplateRegistry registry(session->connection());
        const auto found = registry.findByFileName(table);
        if (!found.ok()) {
            err(found.error.text());
            return false;
        }
        if (!found.value) {
            err(QStringLiteral("模板不存在: %1").arg(table));
            return false;
        }
        row = *found.value;
        session->login().accountSetNumber = QString::number(row.modelSpace);
        return true;
    }

    bool open(const QString &home, const QString &table)
    {
        if (!openSession(home, table))
            return false;
        lookup = std::make_unique<kvx::DbElementLookup>(session->connection(),
            session->login().accountSetNumber, session->flags().PShareZlb, &messages);
        // Unattended: several customer rows for one key give the first, as the
        // choice window does when it is closed at once.
        const kvx::Result<kvx::TemplateRow> r
            = kvx::OpenBillTemplate(*session, table, surface, *lookup);
        if (!r.ok()) {
            err(QStringLiteral("%1: %2").arg(table, r.error()));
            return false;
        }
        row = *r;
        return true;
    }

    QString settingsPath() const
    {
        return kvx::TemplateSettingsPath(session->paths(), row.fileName);
    }
};

} // namespace kvxctl
