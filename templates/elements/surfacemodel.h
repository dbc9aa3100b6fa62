#pragma once

#include "common/core/result.h"
#include "templates/elements/backgroundregistration.h"
#include "templates/elements/jpegpicture.h"
#include "templates/elements/tmyelement.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QStringList>

#include <array>
#include <memory>

namespace kvx {

class ElementLookup;
class Messages;
class SizerModel;

// The designer surface as a model (the widget TCustomDesignReport shows it): the
// template's panel settings, the elements it owns in creation order, the element
// list keyed by CompCaption, the creation counters, the current element and
// selection frame, and the services the elements use while a bill is filled.
class SurfaceModel : public QObject
{
    Q_OBJECT
public:
    explicit SurfaceModel(QObject *parent = nullptr);
    ~SurfaceModel() override;

    // --- services -------------------------------------------------------------
    Messages *messages() const { return m_messages; }
    void setMessages(Messages *messages) { m_messages = messages; }
    ElementLookup *lookup() const { return m_lookup; }
    void setLookup(ElementLookup *lookup) { m_lookup = lookup; }
    // The workspace's designing flag: set while a template is designed, cleared
    // while bills are filled (amount formatting on leaving an edit runs only then).
    bool designing() const { return m_designing; }
    void setDesigning(bool on) { m_designing = on; }

    // --- panel settings ----------------------------------------------------------
    QString modelName() const { return m_modelName; }
    void setModelName(const QString &v) { m_modelName = v; }
    // The registry's FileName of the open template ("t" + ID).
    QString mFileName() const { return m_mFileName; }
    void setMFileName(const QString &v) { m_mFileName = v; }
    // The registry names the template and its bills: MFileName is set and the listed
    // elements that follow it (the bill-number lists) are told.
    void renameBills(const QString &fileName);
    int modelIdx() const { return m_modelIdx; }
    void setModelIdx(int v) { m_modelIdx = v; }
    int mLeft() const { return m_mLeft; }
    void setMLeft(int v) { m_mLeft = v; }
    int mTop() const { return m_mTop; }
    void setMTop(int v) { m_mTop = v; }
    bool printBackImg() const { return m_printBackImg; }
    void setPrintBackImg(bool v) { m_printBackImg = v; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    void setSize(int width, int height);
    QString backImgPath() const { return m_backImgPath; }
    // Stores the path; an existing file becomes the background picture and sizes the
    // surface to it; an empty path removes the picture.
    void setBackImgPath(const QString &path);
    // The background picture as stored in the template (JPEG), and decoded: the decode
    // waits for the first call of background(), as only a view or a print needs it.
    QByteArray backgroundJpeg() const { return m_background.jpeg(); }
    QImage background() const { return m_background.image(); }
    const JpegPicture &backgroundPicture() const { return m_background; }
    // False (and nothing changes) when the data is no picture (a damaged JPEG header).
    bool setBackgroundJpeg(const QByteArray &jpeg);
    void clearBackground();
    // How the picture is scaled and placed to match the paper; the default shows it
    // over the whole surface as before.
    const BackgroundRegistration &backgroundRegistration() const { return m_registration; }
    void setBackgroundRegistration(const BackgroundRegistration &r);
    // Where the picture lies, in surface pixels: the registration's placement, or the
    // whole surface while there is none. The designer and the print both draw it here.
    QRectF backgroundRect() const;

    // --- elements ---------------------------------------------------------------
    // Creates an element of the kind at pos with the next default Name and
    // CompCaption. Listed elements join the element list at once (toolbar, paste);
    // a template reader creates them unlisted and calls rebuildLists() at the end.
    TMyElement *createElement(ElementKind kind, const QPoint &pos = {}, bool listed = true);
    // nullptr for a class name that is not one of the eleven kinds.
    TMyElement *createElement(QStringView className, const QPoint &pos = {}, bool listed = true);
    // Removes the element from the lists, clears every reference to its caption,
    // forgets it as current element and the selection frame, and destroys it.
    void deleteElement(TMyElement *element);
    // Deletes every element, last to first (template reload).
    void clearElements();
    // Every element the surface owns, in creation order.
    const QList<TMyElement *> &allElements() const { return m_all; }
    // The element list: the listed elements in creation order.
    const QList<TMyElement *> &elements() const { return m_list; }
    // Lists every owned element again, in creation order.
    void rebuildLists();
    // Puts an owned element at position `index` of the creation order (an undone
    // delete takes its old place again, so file, print and column order stay).
    void moveElement(TMyElement *element, int index);
    int indexOf(const TMyElement *element) const { return int(m_all.indexOf(element)); }

    // The first listed element with the caption (case-insensitive, as the list
    // compares its keys); nullptr when none.
    TMyElement *findByCaption(QStringView caption) const;
    // The first listed element of kind T whose caption equals exactly.
    template <typename T> T *findExact(QStringView caption) const
    {
        for (TMyElement *e : m_list)
            if (e->kind() == T::Kind && e->compCaption() == caption)
                return static_cast<T *>(e);
        return nullptr;
    }
    // Any owned element by component name, case-insensitive.
    TMyElement *findByName(QStringView name) const;

    // Caption lists used by the property window's value lists.
    QStringList editCaptions() const;
    QStringList moneyCellCaptions() const;
    QStringList numCodeCaptions() const;
    QStringList captionsOf(ElementKind kind) const;

    // Creation counter of a kind (reset to 0 with the surface).
    int counter(ElementKind kind) const { return m_counters[static_cast<int>(kind)]; }

    // Changes an element's caption as the property window does: refused with the
    // message "重复的组件名，请重新输入" when another listed element has it; on
    // success every reference to the old caption follows.
    Status renameCaption(TMyElement *element, const QString &caption);
    // Every link property naming `from` is set to `to` (empty to clear).
    void renameReferences(const QString &from, const QString &to);

    // --- current element and selection frame -------------------------------------
    TMyElement *currentElement() const { return m_current; }
    // Makes the element current; outside fill mode (JustPrint false) a new
    // selection frame is created around it, locked when the element is.
    void select(TMyElement *element);
    SizerModel *currentSizer() const { return m_sizer.get(); }
    // The frame lost the focus.
    void dropSizer();
    void forgetSelection();

    // Fill mode: every element gets JustPrint.
    void setJustPrintAll(bool on);

signals:
    void elementAdded(TMyElement *element);
    void elementAboutToBeRemoved(TMyElement *element);
    void currentChanged(TMyElement *element);
    void sizerChanged();
    void backgroundChanged();

private:
    void assignDefaultName(TMyElement *e);

    Messages *m_messages = nullptr;
    ElementLookup *m_lookup = nullptr;
    bool m_designing = false;

    QString m_modelName;
    QString m_mFileName;
    int m_modelIdx = 0;
    int m_mLeft = 0;
    int m_mTop = 0;
    bool m_printBackImg = false;
    int m_width = 500;
    int m_height = 250;
    QString m_backImgPath;
    JpegPicture m_background;
    BackgroundRegistration m_registration;

    QList<TMyElement *> m_all;
    QList<TMyElement *> m_list;
    std::array<int, ElementKindCount> m_counters {};
    TMyElement *m_current = nullptr;
    std::unique_ptr<SizerModel> m_sizer;
};

} // namespace kvx
