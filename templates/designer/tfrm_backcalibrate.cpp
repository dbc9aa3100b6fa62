/*
 * Lets the operator tie two points of a picture to positions on paper and turns the pairs into a
 * registration. The view scales the picture and reports left clicks to the dialog, which keeps the
 * points in picture pixels, so the scale never enters the result. A click fills in the paper
 * position by the current registration, the operator corrects it, and accept() computes the new
 * registration from both pairs. The result starts as a copy of the current registration and is
 * replaced only by a successful accept() or by the reset button.
 */
#include "templates/designer/tfrm_backcalibrate.h"

#include "common/ui/messages.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace kvx {

// The picture at a scale that fits the dialog, with the two points marked.
class BackCalibratePictureView : public QWidget
{
public:
    BackCalibratePictureView(Tfrm_backcalibrate &dialog, const QImage &picture)
        : m_dialog(dialog)
        , m_picture(picture)
    {
        setObjectName(QStringLiteral("CalibratePicture"));
        // Large scans are shown smaller; small ones at their own size.
        const QSize fit(900, 600);
        // The smaller ratio wins so that both sides fit: 1800 x 1000 gives min(0.5, 0.6) = 0.5 and
        // a view of 900 x 500. A null picture is left at scale 1, which also avoids dividing by
        // zero.
        if (!picture.isNull() && (picture.width() > fit.width() || picture.height() > fit.height()))
            m_scale = std::min(
                double(fit.width()) / picture.width(), double(fit.height()) / picture.height());
        // At least one pixel each way: a 10000 x 5 strip has scale 0.09, and its height of 0.45
        // would be cut to 0. A null picture becomes 1 x 1.
        setFixedSize(std::max(1, int(picture.width() * m_scale)),
            std::max(1, int(picture.height() * m_scale)));
        setCursor(Qt::CrossCursor);
    }
    double scale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), m_picture);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 2; ++i) {
            const std::optional<QPointF> pt = m_dialog.picturePoint(i);
            if (!pt)
                continue;
            // From picture pixels to view pixels: at scale 0.5 the point (400, 200) is marked at
            // (200, 100). The cross arms and the label offset are added after scaling and keep
            // their size.
            const QPointF at = *pt * m_scale;
            p.setPen(QPen(i == m_dialog.activePoint() ? Qt::red : Qt::blue, 1.5));
            p.drawLine(at - QPointF(8, 0), at + QPointF(8, 0));
            p.drawLine(at - QPointF(0, 8), at + QPointF(0, 8));
            p.drawText(at + QPointF(5, -5), QString::number(i + 1));
        }
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // The inverse of the scaling in paintEvent(): a click at (200, 100) with scale 0.5 stores
        // (400, 200).
        m_dialog.setPicturePoint(m_dialog.activePoint(), event->position() / m_scale);
    }

private:
    Tfrm_backcalibrate &m_dialog;
    QImage m_picture;
    double m_scale = 1;
};

namespace {

// Negative values are allowed, so a point may lie left of or above the paper's corner. One decimal
// means that values set from code are rounded to 0.1 mm too. The box stays disabled until its
// point has been clicked.
QDoubleSpinBox *mmBox(const QString &name, QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(-1000, 2000);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    box->setEnabled(false);
    return box;
}

} // namespace

// m_current stays fixed as the basis for proposals. m_result begins with the same value, so
// registration() is usable before the dialog is accepted.
Tfrm_backcalibrate::Tfrm_backcalibrate(const QImage &picture, const BackgroundRegistration &current,
    Messages &messages, QWidget *parent)
    : QDialog(parent)
    , m_messages(messages)
    , m_current(current)
    , m_result(current)
{
    setObjectName(QStringLiteral("Frm_BackCalibrate"));
    setWindowTitle(QStringLiteral("背景校准"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *hint
        = new QLabel(QStringLiteral("在图上单击点1，输入它在纸上的位置（毫米，自纸的左上角量起）；"
                                    "再单击点2并输入它的位置。两点相距越远越准。"),
            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new BackCalibratePictureView(*this, picture);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("图上位置（像素）"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("纸上横向"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("纸上纵向"), this), 0, 3);
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i + 1);
        m_choose[i] = new QRadioButton(QStringLiteral("点") + n, this);
        m_choose[i]->setObjectName(QStringLiteral("Point") + n);
        // Uses clicked rather than toggled: setActivePoint() checks the button itself, and
        // setChecked() does not emit clicked, so the two do not call each other in a loop.
        connect(m_choose[i], &QRadioButton::clicked, this, [this, i] { setActivePoint(i); });
        m_pixelLabel[i] = new QLabel(this);
        m_pixelLabel[i]->setObjectName(QStringLiteral("PointPixels") + n);
        m_paperX[i] = mmBox(QStringLiteral("PaperX") + n, this);
        m_paperY[i] = mmBox(QStringLiteral("PaperY") + n, this);
        grid->addWidget(m_choose[i], i + 1, 0);
        grid->addWidget(m_pixelLabel[i], i + 1, 1);
        grid->addWidget(m_paperX[i], i + 1, 2);
        grid->addWidget(m_paperY[i], i + 1, 3);
    }
    layout->addLayout(grid);

    auto *buttons = new QDialogButtonBox(this);
    auto *reset = buttons->addButton(QStringLiteral("恢复1:1"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("恢复1:1"));
    auto *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("确定"));
    auto *cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("取消"));
    // Connected button by button, since a ResetRole button triggers neither accepted nor rejected
    // of the button box.
    connect(ok, &QPushButton::clicked, this, &Tfrm_backcalibrate::accept);
    connect(cancel, &QPushButton::clicked, this, &Tfrm_backcalibrate::reject);
    connect(reset, &QPushButton::clicked, this, &Tfrm_backcalibrate::resetToOneToOne);
    layout->addWidget(buttons);

    // Needs both the radio buttons and m_view in place, because it checks one and repaints the
    // other.
    setActivePoint(0);
    // The largest view, 900 x 600, asks for 960 x 820, which still lies under both caps.
    resize(std::min(m_view->width() + 60, 980), std::min(m_view->height() + 220, 860));
}

Tfrm_backcalibrate::~Tfrm_backcalibrate() = default;

QWidget *Tfrm_backcalibrate::pictureView() const
{
    return m_view;
}

// Searches by object name. The constructor gives the three buttons their caption as name, which is
// why a caption works here; an unknown one yields null.
QPushButton *Tfrm_backcalibrate::button(const QString &caption) const
{
    return findChild<QPushButton *>(caption);
}

void Tfrm_backcalibrate::setActivePoint(int index)
{
    m_active = std::clamp(index, 0, 1);
    m_choose[m_active]->setChecked(true);
    m_view->update();
}

// Clicking a point again replaces its pixel position and also overwrites the paper position typed
// for it.
void Tfrm_backcalibrate::setPicturePoint(int index, QPointF picturePixel)
{
    index = std::clamp(index, 0, 1);
    m_points[index] = picturePixel;
    // Where the current registration puts it: the operator corrects from there.
    const QPointF mm = m_current.paperMm(picturePixel);
    m_paperX[index]->setEnabled(true);
    m_paperY[index]->setEnabled(true);
    m_paperX[index]->setValue(mm.x());
    m_paperY[index]->setValue(mm.y());
    updateTexts();
    // The first point hands over to the second, but the second stays active: further clicks keep
    // moving it until the operator picks the first one again. setActivePoint() repaints by itself,
    // so the other branch has to do so.
    if (index == 0)
        setActivePoint(1);
    else
        m_view->update();
}

void Tfrm_backcalibrate::updateTexts()
{
    for (int i = 0; i < 2; ++i) {
        const std::optional<QPointF> &pt = m_points.at(i);
        m_pixelLabel[i]->setText(pt
                ? QStringLiteral("%1, %2").arg(pt->x(), 0, 'f', 1).arg(pt->y(), 0, 'f', 1)
                : QStringLiteral("（请在图上单击）"));
    }
}

void Tfrm_backcalibrate::accept()
{
    // Checked through the points, not the boxes: the box of an unclicked point holds a plain 0,
    // which looks like a real reading.
    if (!m_points[0] || !m_points[1]) {
        m_messages.information(QStringLiteral("请在图上单击两个校准点，并输入它们在纸上的位置"));
        return;
    }
    const Result<BackgroundRegistration> r = BackgroundRegistration::fromPoints(*m_points[0],
        QPointF(m_paperX[0]->value(), m_paperY[0]->value()), *m_points[1],
        QPointF(m_paperX[1]->value(), m_paperY[1]->value()));
    // A refused pair returns before m_result is touched and before the dialog closes, so the
    // operator can correct the values and try again.
    if (!r.ok()) {
        m_messages.information(r.error());
        return;
    }
    m_result = r.value();
    QDialog::accept();
}

void Tfrm_backcalibrate::resetToOneToOne()
{
    m_result = BackgroundRegistration {};
    // Calls the base class directly; this class's own accept() would demand two points and
    // overwrite the result just set.
    QDialog::accept();
}

} // namespace kvx
