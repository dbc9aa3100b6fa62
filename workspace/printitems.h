#pragma once

#include "templates/elements/tmyelement.h"

#include <QList>
#include <QSet>
#include <QStringList>

namespace kvx {

class IniFile;
class Messages;
class SurfaceModel;

// The print items: section "fastrpt" of the template's settings file, one key per
// data element caption, "y" = the element prints.
namespace printitems {

inline const QString Section = QStringLiteral("fastrpt");
inline const QString TicketNoCaption = QStringLiteral("票据号码");

// Edits, combo boxes, amount cells, check boxes, labels, number boxes and dates:
// the kinds whose printing the operator chooses.
bool isDataKind(ElementKind kind);
// Captions of the data elements in element-list order (the workspace's caption list).
QStringList captionList(const SurfaceModel &surface);

} // namespace printitems

// What applying the print items left visible in the fill window.
struct PrintItemsApplied
{
    QSet<TMyElement *> hidden; // data elements that neither print nor stay shown
    bool iniWritten = true; // false when the missing keys could not be written
};

// Applies the section to the surface: every data element stops printing and is
// hidden (the bill-number drop-down stays shown), captions without a key get one,
// and the first data element of each "y" caption prints and shows again. Lines,
// boxes, pictures and bar codes keep what the template says.
PrintItemsApplied ApplyPrintItems(SurfaceModel &surface, IniFile &ini, const QStringList &captions);

// The print-items dialog's two lists and buttons.
class PrintItemsModel
{
public:
    PrintItemsModel(IniFile &ini, QStringList captions, Messages &messages);

    const QStringList &printed() const { return m_left; } // "打印项目"
    const QStringList &notPrinted() const { return m_right; } // "不打印项目"

    // "<": the selected right item to the left list (-1: none selected).
    bool moveToPrinted(int rightIndex);
    // ">": the selected left item to the right list.
    bool moveToNotPrinted(int leftIndex);
    void allPrinted(); // "<<"
    void allNotPrinted(); // ">>"
    // "应用": the section rewritten from the two lists.
    bool apply();

private:
    IniFile &m_ini;
    QStringList m_captions;
    Messages &m_messages;
    QStringList m_left;
    QStringList m_right;
};

} // namespace kvx
