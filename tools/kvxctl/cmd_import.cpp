/*
 * Registers one template file in the database of a program folder and prints the name of the data
 * table made for it. runImport checks the arguments, opens the session, settles the bill category
 * and the account set, and then lets an ImportTemplateForm load the file into a SurfaceModel. The
 * model passes the damage check and takes its optional new name before RegisterNewTemplate is
 * called, so a refusal up to there leaves no template registered. A malformed command line ends
 * with exit code 2, later failures with 1.
 */
#include "tools/kvxctl/foldersession.h"

#include "app/productdatabase.h"
#include "app/session.h"
#include "app/systemparameters.h"
#include "templates/elements/surfacemodel.h"
#include "templates/file/templateforms.h"
#include "templates/file/templateregistry.h"
#include "workspace/billtable.h"

#include <QFileInfo>

namespace {

// The account set a template joins when none is named: the default one.
std::optional<int> defaultAccountSet(kvx::db::Connection &c)
{
    const kvx::db::Dialect &d = c.dialect();
    // The descending sort puts a flagged set first, and the number breaks ties: with sets 1, 2 and
    // 3 and the flag on 3 the result is 3, with equal flags it is 1.
    const kvx::db::DbResult<QVariant> r = c.scalar(
        d.limitSql(QStringLiteral("select %1 from %2 order by %3 desc, %1")
                       .arg(d.ident(QStringLiteral("帐套编号")), d.ident(QStringLiteral("tb_zt")),
                           d.ident(QStringLiteral("缺省"))),
            1));
    // A failed query and an empty table both give nullopt, and runImport stops on either.
    if (!r.ok() || r.value.isNull())
        return std::nullopt;
    return r.value.toInt();
}

kvx::db::DbResult<bool> accountSetExists(kvx::db::Connection &c, int number)
{
    const kvx::db::Dialect &d = c.dialect();
    const kvx::db::DbResult<QVariant> r
        = c.scalar(QStringLiteral("select count(*) from %1 where %2 = ?")
                       .arg(d.ident(QStringLiteral("tb_zt")), d.ident(QStringLiteral("帐套编号"))),
            { number });
    // The error travels with the value, so the caller can tell a failed query from a number that
    // no row has.
    return { r.ok() && r.value.toInt() > 0, r.error };
}

// Registers a template file as the import dialog and the first template save do,
// and creates its bill data table. A file the reader could not read whole is refused
// as "template dump" refuses it: the operator of the dialog is asked, here nobody is.
int runImport(const QStringList &argsIn)
{
    // The option calls take their switches and values out of this copy, so what is left for the
    // size check is the file name.
    QStringList args = argsIn;
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    const QString category = kvxctl::option(args, QStringLiteral("--category"));
    const QString name = kvxctl::option(args, QStringLiteral("--name"));
    const QString account = kvxctl::option(args, QStringLiteral("--account"));
    if (args.size() != 1 || home.isEmpty()) {
        kvxctl::err(QStringLiteral(
            "usage: kvxctl template import --home DIR FILE.mf [--category CODE] [--name NAME] "
            "[--account N]"));
        return 2;
    }
    const QString file = args.first();
    int accountSet = 0;
    if (!account.isEmpty()) {
        bool ok = false;
        accountSet = account.toInt(&ok);
        if (!ok) {
            kvxctl::err(QStringLiteral("the account set must be a number, not %1")
                            .arg(kvxctl::shown(account)));
            return 2;
        }
    }

    kvxctl::StderrMessages messages;
    kvx::Session session(kvx::Paths::resolve(home, QString()), messages);
    const kvx::ProductDatabase::Outcome o = kvx::ProductDatabase::open(session, false);
    if (!o.ok()) {
        kvxctl::err(QStringLiteral("cannot open the database of %1: %2")
                        .arg(session.paths().home(), o.reason));
        return 1;
    }
    kvx::db::Connection &c = session.connection();
    kvx::TemplateRegistry registry(c);
    const kvx::db::DbResult<QList<kvx::TemplateCategory>> categories = registry.categories();
    if (!categories.ok()) {
        kvxctl::err(categories.error.text());
        return 1;
    }

    kvx::ImportTemplateForm form(
        categories.value, -1, session.paths().iniDir(), session.paths().modelDir());
    form.path = QFileInfo(file).absoluteFilePath();
    // form.category is a position in the category list, not a code; the first category serves when
    // none is named, and -1 stands for an empty list.
    form.category = categories.value.isEmpty() ? -1 : 0;
    if (!category.isEmpty()) {
        bool ok = false;
        const int code = category.toInt(&ok);
        // Reset to -1 so that a miss shows. With the codes 10, 20 and 30, --category 20 gives
        // position 1; text that is no number leaves ok false, the loop does not run and the
        // command is refused.
        form.category = -1;
        for (int i = 0; ok && i < categories.value.size(); ++i)
            if (categories.value.at(i).code == code)
                form.category = i;
        if (form.category < 0) {
            kvxctl::err(
                QStringLiteral("no bill category with the code %1").arg(kvxctl::shown(category)));
            return 1;
        }
    }
    // A template of an account set that does not exist is shown to nobody.
    if (!account.isEmpty()) {
        const kvx::db::DbResult<bool> exists = accountSetExists(c, accountSet);
        if (!exists.ok()) {
            kvxctl::err(exists.error.text());
            return 1;
        }
        if (!exists.value) {
            kvxctl::err(QStringLiteral("no account set with the number %1").arg(accountSet));
            return 1;
        }
    } else if (const std::optional<int> a = defaultAccountSet(c)) {
        accountSet = *a;
    } else {
        kvxctl::err(QStringLiteral("the database has no account set to import into"));
        return 1;
    }

    kvx::SurfaceModel surface;
    surface.setMessages(&messages);
    // accept has to run first: it fills the surface that the damage check, the renaming and the
    // registration below work on.
    if (!form.accept(surface, messages))
        return 1; // the dialog's own message went to stderr
    if (!kvxctl::templateReadUsable(file, form.importInto(surface)))
        return 1;
    // Done after the load, so that --name replaces the name the surface has by then; a blank one
    // leaves that name alone.
    if (!name.trimmed().isEmpty())
        surface.setModelName(name.trimmed());

    const kvx::db::DbResult<QString> table = kvx::RegisterNewTemplate(c, surface, accountSet);
    if (!table.ok()) {
        const QString text = kvx::TemplateSaveErrorText(table.error);
        // A name refused by the registry's rules: say which one.
        if (kvx::IsTemplateRefusal(table.error))
            kvxctl::err(QStringLiteral("%1: %2").arg(text, kvxctl::shown(surface.modelName())));
        else
            kvxctl::err(text);
        return 1;
    }
    kvxctl::out(table.value);
    return 0;
}

} // namespace

KVXCTL_COMMAND("template import",
    "template import --home DIR FILE.mf [--category CODE] [--name NAME] [--account N]   (register "
    "a template and create its data table; prints the table name; a damaged file is refused)",
    runImport);
