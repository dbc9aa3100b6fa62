/*
 * Owns the elements of a template surface in two lists: m_all holds what the surface must destroy,
 * m_list the subset that caption lookups read. Elements refer to each other by caption text, not
 * by pointer, so renaming or deleting one walks the link properties of the rest to keep them in
 * step. The selection frame does hold a pointer to its element, so deletion drops the frame too.
 * Views learn of changes through signals, which a method sends after its own state is updated,
 * except for the notice that precedes a removal.
 */
#include "templates/elements/surfacemodel.h"

#include "common/ui/messages.h"
#include "templates/elements/jpegpicture.h"
#include "templates/elements/sizermodel.h"

#include <QFile>
#include <QFileInfo>

namespace kvx {

SurfaceModel::SurfaceModel(QObject *parent)
    : QObject(parent)
{
}

// The elements are QObject children as well, but left to QObject's cleanup they would die after
// the lists and counters had gone. They are deleted here, from a local copy, so that a call back
// into the surface from a dying element meets empty lists instead of stale pointers.
SurfaceModel::~SurfaceModel()
{
    m_sizer.reset();
    m_current = nullptr;
    const QList<TMyElement *> all = m_all;
    m_all.clear();
    m_list.clear();
    qDeleteAll(all);
}

void SurfaceModel::setSize(int width, int height)
{
    m_width = width;
    m_height = height;
    emit backgroundChanged();
}

void SurfaceModel::setBackImgPath(const QString &path)
{
    m_backImgPath = path;
    if (path.isEmpty()) {
        clearBackground();
        return;
    }
    QFile f(path);
    // A missing, unreadable or undecodable file keeps the previous picture and size, although the
    // new path is already stored.
    if (f.exists() && f.open(QIODevice::ReadOnly)) {
        JpegPicture picture = JpegPicture::fromData(f.readAll());
        if (!picture.isNull()) {
            m_background = std::move(picture);
            setSize(m_background.size().width(), m_background.size().height());
        }
    }
    emit backgroundChanged();
}

// Unlike loading through a path, this keeps the surface's width and height.
bool SurfaceModel::setBackgroundJpeg(const QByteArray &jpeg)
{
    JpegPicture picture = JpegPicture::fromData(jpeg);
    if (picture.isNull())
        return false;
    m_background = std::move(picture);
    emit backgroundChanged();
    return true;
}

void SurfaceModel::clearBackground()
{
    m_background = JpegPicture();
    emit backgroundChanged();
}

void SurfaceModel::setBackgroundRegistration(const BackgroundRegistration &r)
{
    if (m_registration == r)
        return;
    m_registration = r;
    emit backgroundChanged();
}

QRectF SurfaceModel::backgroundRect() const
{
    if (m_registration.isDefault())
        return QRectF(0, 0, m_width, m_height);
    return m_registration.placement(m_background.size());
}

void SurfaceModel::renameBills(const QString &fileName)
{
    // The name must be stored before the loop, as a bill-number drop-down reads mFileName() back
    // while it reloads its list.
    m_mFileName = fileName;
    for (TMyElement *e : m_list)
        e->billsRenamed();
}

void SurfaceModel::assignDefaultName(TMyElement *e)
{
    // A reference, so numbers skipped as taken are used up for good: with the counter at 2 and the
    // name ending in 3 taken, the element gets 4 and the next search starts at 5.
    int &c = m_counters[static_cast<int>(e->kind())];
    const QString prefix = TMyElement::namePrefix(e->kind());
    ++c;
    while (findByName(prefix + QString::number(c)))
        ++c;
    e->setName(prefix + QString::number(c));
    e->setCompCaption(TMyElement::captionWord(e->kind()) + QString::number(c));
}

TMyElement *SurfaceModel::createElement(ElementKind kind, const QPoint &pos, bool listed)
{
    std::unique_ptr<TMyElement> owned = newElement(kind, this);
    if (!owned)
        return nullptr;
    // From here the QObject parent and m_all keep the element alive; the smart pointer no longer
    // does.
    TMyElement *e = owned.release();
    e->setParent(this);
    assignDefaultName(e);
    e->moveTo(pos);
    m_all.append(e);
    if (listed)
        m_list.append(e);
    emit elementAdded(e);
    return e;
}

TMyElement *SurfaceModel::createElement(QStringView className, const QPoint &pos, bool listed)
{
    const auto kind = TMyElement::kindFromClassName(className);
    return kind ? createElement(*kind, pos, listed) : nullptr;
}

void SurfaceModel::deleteElement(TMyElement *e)
{
    if (!e || !m_all.contains(e))
        return;
    // Sent while the element is still alive and in both lists, so a slot can still read its
    // properties and position.
    emit elementAboutToBeRemoved(e);
    m_list.removeAll(e);
    m_all.removeAll(e);
    if (m_current == e)
        m_current = nullptr;
    // Copied before the delete, because the references are cleared afterwards, when m_all no
    // longer contains the dying element.
    const QString caption = e->compCaption();
    delete e;
    if (!caption.isEmpty())
        renameReferences(caption, QString());
    dropSizer();
    emit currentChanged(m_current);
}

void SurfaceModel::clearElements()
{
    while (!m_all.isEmpty())
        deleteElement(m_all.last());
    forgetSelection();
}

void SurfaceModel::rebuildLists()
{
    m_list = m_all;
}

void SurfaceModel::moveElement(TMyElement *e, int index)
{
    const qsizetype from = m_all.indexOf(e);
    if (from < 0)
        return;
    // The index is clamped: in a surface of four elements, 9 puts the element at position 3 and -1
    // at position 0.
    m_all.move(from, qBound(qsizetype(0), qsizetype(index), m_all.size() - 1));
    if (!m_list.contains(e))
        return;
    // The listed elements keep the relative creation order.
    QList<TMyElement *> listed;
    for (TMyElement *x : m_all)
        if (m_list.contains(x))
            listed.push_back(x);
    m_list = listed;
}

TMyElement *SurfaceModel::findByCaption(QStringView caption) const
{
    for (TMyElement *e : m_list)
        if (QStringView(e->compCaption()).compare(caption, Qt::CaseInsensitive) == 0)
            return e;
    return nullptr;
}

TMyElement *SurfaceModel::findByName(QStringView name) const
{
    for (TMyElement *e : m_all)
        if (QStringView(e->name()).compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return nullptr;
}

QStringList SurfaceModel::captionsOf(ElementKind kind) const
{
    QStringList out;
    for (TMyElement *e : m_list)
        if (e->kind() == kind)
            out << e->compCaption();
    return out;
}

QStringList SurfaceModel::editCaptions() const
{
    return captionsOf(ElementKind::Edit);
}

QStringList SurfaceModel::moneyCellCaptions() const
{
    return captionsOf(ElementKind::MoneyCell);
}

QStringList SurfaceModel::numCodeCaptions() const
{
    return captionsOf(ElementKind::NumCode);
}

Status SurfaceModel::renameCaption(TMyElement *element, const QString &caption)
{
    if (!element)
        return Status::failure(QStringLiteral("no element"));
    const QString old = element->compCaption();
    // This test is exact while the search below ignores case. Changing only the case of a caption
    // therefore passes: the holder found is the element itself.
    if (old == caption)
        return Status::success();
    TMyElement *holder = findByCaption(caption);
    if (holder && holder != element) {
        const QString text = QStringLiteral("重复的组件名，请重新输入");
        if (m_messages)
            m_messages->information(text);
        return Status::failure(text);
    }
    element->setCompCaption(caption);
    // a setter may force its own caption (a bill-number drop-down)
    renameReferences(old, element->compCaption());
    return Status::success();
}

void SurfaceModel::renameReferences(const QString &from, const QString &to)
{
    // An unset link is empty text, so an empty name would match every unset link and fill it.
    if (from.isEmpty())
        return;
    // Walks m_all, so unlisted elements are updated too. The caption comparison is case-sensitive,
    // unlike findByCaption.
    for (TMyElement *e : m_all) {
        for (const PropertyDef &d : e->propertyTable()) {
            if (d.link == LinkTarget::None)
                continue;
            // link setters take any caption
            if (d.get(*e).toString() == from)
                (void)d.set(*e, to);
        }
    }
}

void SurfaceModel::select(TMyElement *element)
{
    m_current = element;
    if (element && !element->justPrint()) {
        // Selecting the same element again also builds a new frame, which takes the element's lock
        // state as it is at this moment.
        m_sizer = std::make_unique<SizerModel>(element, element->lock());
        emit sizerChanged();
    }
    emit currentChanged(m_current);
}

void SurfaceModel::dropSizer()
{
    if (!m_sizer)
        return;
    m_sizer.reset();
    emit sizerChanged();
}

void SurfaceModel::forgetSelection()
{
    m_current = nullptr;
    dropSizer();
    emit currentChanged(nullptr);
}

void SurfaceModel::setJustPrintAll(bool on)
{
    for (TMyElement *e : m_all)
        e->setJustPrint(on);
}

} // namespace kvx
