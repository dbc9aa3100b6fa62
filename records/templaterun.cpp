/*
 * Keeps one template ready for a run of bills. A successful open reads the template row and
 * decodes its elements once; freshElements then rebuilds the surface's elements from that decoded
 * copy before each bill, without reading the file again.
 */
#include "records/templaterun.h"

#include "app/session.h"
#include "records/cachedlookup.h"
#include "templates/elements/elementlookup.h"
#include "templates/elements/tmycombobox.h"
#include "templates/file/templatefile.h"
#include "workspace/billfill.h"
#include "workspace/linkedfields.h"

namespace kvx {

TemplateRun::TemplateRun(Session &session)
    : m_session(session)
{
}

TemplateRun::~TemplateRun()
{
    // The elements may ask the lookup while they go.
    m_surface.clearElements();
    m_surface.setLookup(nullptr);
}

Status TemplateRun::open(const QString &table, Messages *messages)
{
    // Stays false until every step has succeeded, so after a failed open freshElements refuses to
    // build.
    m_open = false;
    m_table = table;
    m_dbLookup = std::make_unique<DbElementLookup>(m_session.connection(),
        m_session.login().accountSetNumber, m_session.flags().PShareZlb,
        messages ? messages : &m_session.messages());
    m_lookup = std::make_unique<CachedElementLookup>(*m_dbLookup);
    const Result<TemplateRow> row = OpenBillTemplate(m_session, table, m_surface, *m_dbLookup);
    if (!row.ok())
        return Status::failure(row.error());
    m_row = row.value();
    // The same file the registry gave the surface, kept for the elements of each bill.
    m_sections = TemplateSections::parse(
        TemplateFile::withRegistryPanel(m_row.obj, m_row.mTop, m_row.mLeft, m_row.modelIdx));
    m_elements = TemplateElements::decode(m_sections);
    // Opening worked with the database lookup; from here the surface asks the cached one, which
    // must stay alive until the destructor detaches it.
    m_surface.setLookup(m_lookup.get());
    m_open = true;
    return Status::success();
}

Status TemplateRun::freshElements()
{
    if (!m_open)
        return Status::failure(QStringLiteral("模板不存在"));
    TemplateReadOptions options;
    options.forFilling = true;
    // The panel was set up by open and stays as it is.
    options.elementsOnly = true;
    const Result<TemplateReadReport> read
        = TemplateFile::read(m_surface, m_sections, m_elements, options);
    if (!read.ok())
        return read.status();
    // This follows the read because the boxes are new objects for each bill.
    for (TMyElement *e : m_surface.elements())
        if (TMyComboBox *box = elementCast<TMyComboBox>(e); box && box->isTicketNo())
            box->reloadItems();
    return Status::success();
}

QString TemplateRun::settingsPath() const
{
    return TemplateSettingsPath(m_session.paths(), m_row.fileName);
}

} // namespace kvx
