#pragma once

#include "templates/elements/backgroundregistration.h"

#include <QDialog>
#include <QImage>
#include <QPointF>

#include <array>
#include <optional>

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace kvx {

class Messages;
class BackCalibratePictureView;

// "背景校准": the operator clicks two points of the background picture and types
// where each lies on the paper (mm); "确定" hands back the registration they give
// (refused readings are told and the dialog stays), "恢复1:1" hands back the picture
// unregistered, "取消" nothing.
class Tfrm_backcalibrate : public QDialog
{
    Q_OBJECT
public:
    Tfrm_backcalibrate(const QImage &picture, const BackgroundRegistration &current,
        Messages &messages, QWidget *parent = nullptr);
    ~Tfrm_backcalibrate() override;

    // The point (0 or 1) the next click on the picture sets.
    int activePoint() const { return m_active; }
    void setActivePoint(int index);
    // Picture pixels of a point; none before it was clicked.
    std::optional<QPointF> picturePoint(int index) const { return m_points.at(index); }
    // As a click does: sets the point, proposes its paper position from the current
    // registration and moves on to the other point.
    void setPicturePoint(int index, QPointF picturePixel);
    QDoubleSpinBox *paperX(int index) const { return m_paperX.at(index); }
    QDoubleSpinBox *paperY(int index) const { return m_paperY.at(index); }
    // The picture at the view's scale; a left click sets the active point.
    QWidget *pictureView() const;
    QPushButton *button(const QString &caption) const;

    // The registration to apply once the dialog was accepted.
    const BackgroundRegistration &registration() const { return m_result; }
    void accept() override;

private:
    void resetToOneToOne();
    void updateTexts();

    Messages &m_messages;
    BackgroundRegistration m_current;
    BackgroundRegistration m_result;
    std::array<std::optional<QPointF>, 2> m_points;
    std::array<QDoubleSpinBox *, 2> m_paperX {};
    std::array<QDoubleSpinBox *, 2> m_paperY {};
    std::array<QRadioButton *, 2> m_choose {};
    std::array<QLabel *, 2> m_pixelLabel {};
    QScrollArea *m_scroll = nullptr;
    BackCalibratePictureView *m_view = nullptr;
    int m_active = 0;
};

} // namespace kvx
