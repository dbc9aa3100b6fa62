#pragma once

// A template opened once for a run of bills on it (a batch print, an import): the
// surface, the master-data lists read once, and the template's elements built anew
// before each bill, so that nothing of one bill (a value, a font the print shrank, a
// linked fill) carries over into the next. The file is read and its element sections
// decoded once; the panel (size, offsets, background picture) is set once.
//
//   TemplateRun run(session);
//   if (const Status s = run.open(table); !s) ... s.error() ...
//   for (each bill) {
//       if (const Status s = run.freshElements(); !s) ...
//       ... fill or load run.surface(), save or print it ...
//   }

#include "common/core/result.h"
#include "templates/elements/surfacemodel.h"
#include "templates/file/templateelements.h"
#include "templates/file/templateregistry.h"
#include "templates/file/templatesections.h"

#include <QString>

#include <memory>

namespace kvx {

class CachedElementLookup;
class DbElementLookup;
class Messages;
class Session;

class TemplateRun
{
public:
    explicit TemplateRun(Session &session);
    ~TemplateRun();
    TemplateRun(const TemplateRun &) = delete;
    TemplateRun &operator=(const TemplateRun &) = delete;

    // Opens the registered template of the bill data table for filling ("模板不存在"
    // for an unknown table). Lookup failures are shown on `messages`, by default the
    // session's.
    Status open(const QString &table, Messages *messages = nullptr);
    bool isOpen() const { return m_open; }

    // The template's elements as it opened, replacing those of the last bill.
    Status freshElements();

    SurfaceModel &surface() { return m_surface; }
    const TemplateRow &row() const { return m_row; }
    const QString &table() const { return m_table; }
    // The template's settings file.
    QString settingsPath() const;
    CachedElementLookup &lookup() { return *m_lookup; }

private:
    Session &m_session;
    std::unique_ptr<DbElementLookup> m_dbLookup;
    std::unique_ptr<CachedElementLookup> m_lookup;
    SurfaceModel m_surface;
    TemplateRow m_row;
    TemplateSections m_sections;
    TemplateElements m_elements;
    QString m_table;
    bool m_open = false;
};

} // namespace kvx
