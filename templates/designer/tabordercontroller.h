#pragma once

#include "templates/elements/tmyelement.h"

namespace kvx {

class TCustomDesignReport;

// The surface's tab order: the elements' TabOrder numbers, the views' focus chain
// that follows them, and the tab-order dialog.
class TabOrderController
{
public:
    explicit TabOrderController(TCustomDesignReport &surface);

    // Tab positions of the elements that have one (edits, drop-downs, tick boxes,
    // amount cells, number boxes): consecutive from 0. Date elements are stops of the
    // focus chain too; their TabOrder is their index in the whole chain.
    static bool hasTabPosition(ElementKind kind);
    void normalize();
    void updateFocusChain();
    // Positions in the whole chain (chainPosition), -1 for the end.
    void takePosition(TMyElement *element, int position); // others shift back
    void releasePosition(TMyElement *element); // others close the gap
    int chainPosition(const TMyElement *element) const; // -1 when it is no stop
    // Moves an element with a tab position to `position` among them (0 first, held to
    // the list) as the dialog applies its list: one undo step. False when it stays.
    bool moveTabPosition(TMyElement *element, int position);
    // The tab-order dialog (modal).
    void execDialog();

private:
    TCustomDesignReport &m_surface;
};

} // namespace kvx
