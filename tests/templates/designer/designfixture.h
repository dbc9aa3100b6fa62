#pragma once

#include "common/ui/filedialogs.h"
#include "common/ui/recordingmessages.h"
#include "templates/designer/elementview.h"
#include "templates/designer/masterdatacatalog.h"
#include "templates/designer/propertygrid.h"
#include "templates/designer/tcustomdesignreport.h"
#include "templates/designer/tsizercontrol.h"
#include "templates/elements/sizermodel.h"
#include "templates/elements/surfacemodel.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

namespace kvx::test {

class FakeCatalog : public MasterDataCatalog
{
public:
    QStringList linkTables() override { return tables; }
    QStringList columns(const QString &table) override { return columnsOf.value(table); }
    QStringList tables;
    QHash<QString, QStringList> columnsOf;
};

// A shown, active designer surface on a temporary program folder.
struct Designer
{
    QTemporaryDir dir;
    RecordingMessages messages;
    RecordingFileDialogs dialogs;
    FakeCatalog catalog;
    std::unique_ptr<TCustomDesignReport> surface;

    Designer()
    {
        DesignerServices s;
        s.messages = &messages;
        s.fileDialogs = &dialogs;
        s.catalog = &catalog;
        s.clipboardFile = designerClipboardFile(dir.path());
        surface = std::make_unique<TCustomDesignReport>(s);
        surface->model().setSize(600, 400);
        surface->show();
        surface->activateWindow();
        QApplication::setActiveWindow(surface.get());
        if (!QTest::qWaitForWindowActive(surface.get()))
            qWarning("surface window not active");
    }

    SurfaceModel &model() { return surface->model(); }
    QWidget *area() { return surface->drawArea(); }

    // The toolbar's pending kind and a press on the drawing area.
    TMyElement *place(const QString &className, const QPoint &at)
    {
        const qsizetype before = model().elements().size();
        surface->setPendingKind(className);
        QTest::mouseClick(area(), Qt::LeftButton, {}, at * surface->zoom());
        return model().elements().size() > before ? model().elements().last() : nullptr;
    }
    TMyElementView *view(TMyElement *e) { return surface->viewOf(e); }
    // A left click in the middle of the element's view.
    void select(TMyElement *e)
    {
        TMyElementView *v = view(e);
        QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(v->width() / 2, v->height() / 2));
        QCoreApplication::processEvents();
    }
    TSizerControl *sizer() { return surface->sizerControl(); }

    // Right button released over a widget (press first, as a mouse does).
    void rightClick(QWidget *w, const QPoint &p)
    {
        QTest::mousePress(w, Qt::RightButton, {}, p);
        QTest::mouseRelease(w, Qt::RightButton, {}, p);
        QCoreApplication::processEvents();
    }
    // Drag with the left button from one point of a widget to another, in steps.
    static void drag(QWidget *w, const QPoint &from, const QPoint &to, int steps = 3)
    {
        // moves go to the pressed widget, which may itself move under the pointer:
        // each step is mapped from the window anew
        QWidget *top = w->window();
        const QPoint a = w->mapTo(top, from), b = w->mapTo(top, to);
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(w, w->mapFrom(top, a + (b - a) * i / steps));
        QTest::mouseRelease(w, Qt::LeftButton, {}, w->mapFrom(top, b));
        QCoreApplication::processEvents();
    }
    void trigger(const QString &item)
    {
        QAction *a = surface->menuAction(item);
        QVERIFY2(a && a->isEnabled(), qPrintable(item));
        a->trigger();
        surface->popupMenu()->hide();
        QCoreApplication::processEvents();
    }
    QStringList enabledItems()
    {
        QStringList out;
        for (QAction *a : surface->popupMenu()->actions())
            if (!a->isSeparator() && a->isEnabled())
                out << a->text();
        return out;
    }
};

inline QByteArray jpegOf(int w, int h, QColor color)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG", 90);
    return out;
}

} // namespace kvx::test

namespace kvx::test {
inline QStringList strs(std::initializer_list<const char16_t *> list)
{
    QStringList out;
    for (const char16_t *s : list)
        out << QString::fromUtf16(s);
    return out;
}
} // namespace kvx::test

namespace kvx::test {
// Typing any text (QTest::keyClicks takes ASCII only).
inline void typeText(QWidget *w, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
} // namespace kvx::test
