#pragma once

#include "common/report/reportpage.h"
#include "templates/elements/tmyelement.h"

#include <QPointF>

namespace kvx {

// How an element of a kind goes onto paper; one row per kind.
struct ElementPrint
{
    ElementKind kind;
    // The operator chooses whether it prints (the print items); the other kinds print
    // as the template says.
    bool printItem;
    // Appends the element's objects, its top-left at `origin` (page pixels). Edits and
    // drop-downs fit their font to their text in place, hence not const.
    void (*addObjects)(report::ReportPage &page, TMyElement &element, QPointF origin);

    static const ElementPrint &of(ElementKind kind);
};

} // namespace kvx
