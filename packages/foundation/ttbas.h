#pragma once

// TTBas, "基本操作响应模块": the base of the package's input windows. Enter moves to
// the next control (wrapping round like Tab), Chinese-mode edits get the input method,
// and input controls turn aqua while they hold the focus.
//
// Input methods on Linux: there is no per-control input-method name as on Windows. A
// Chinese-mode edit gets the name as the dynamic property "imeName" (for the host's own
// use), input methods enabled and Qt::ImhPreferLatin / Qt::ImhLatinOnly cleared, so the
// platform input method (IBus, Fcitx) may stay in its Chinese mode there.

#include <QColor>
#include <QDialog>

#include <memory>

class QLineEdit;

namespace KVX_PKG_NAMESPACE {

// Input modes an edit may ask for; only imChinese means anything here.
enum TImeMode {
    imDisable,
    imClose,
    imOpen,
    imDontCare,
    imSAlpha,
    imAlpha,
    imHira,
    imSKata,
    imKata,
    imChinese,
    imSHanguel,
    imHanguel,
};
// The input mode of a control, kept in its dynamic property "imeMode" (imDontCare when
// unset).
KVX_PKG_EXPORT void SetImeMode(QWidget *control, TImeMode mode);
KVX_PKG_EXPORT TImeMode ImeMode(const QWidget *control);

inline const QColor clAqua = QColor(0, 255, 255);

class TTBasPrivate;

class KVX_PKG_EXPORT TTBas : public QDialog
{
    Q_OBJECT
public:
    explicit TTBas(QWidget *parent = nullptr);
    ~TTBas() override;

    // The hidden edit whose enter and exit carry the colour handlers.
    QLineEdit *BaseClass() const;

    // Points a control's enter and exit at BaseClassEnter/BaseClassExit, as derived
    // windows do for their own controls.
    void UseBaseClassColors(QWidget *control);

    // Every edit directly inside container (not those of nested panels) whose input
    // mode is mode gets the input method imeName.
    static void InitEdtCtlIme(QWidget *container, TImeMode mode, const QString &imeName);
    // Edits, combo boxes and date-time editors take the colour; others stay as they are.
    static void SetFocusColor(QWidget *control, const QColor &colour);
    static void SetExitColor(QWidget *control, const QColor &colour);
    // The system window colour (clWindow) of a control.
    static QColor clWindow(const QWidget *control);

    void BaseClassEnter(QWidget *sender);
    void BaseClassExit(QWidget *sender);

protected:
    // The show step: InitEdtCtlIme on the window with imChinese and gstrImeName.
    // Derived windows call it first in their own show steps.
    virtual void FormShow();
    // Enter moves the focus on as Tab does and is consumed; true when handled.
    virtual bool FormKeyDown(QKeyEvent *event);

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pointsHere(const QObject *watched) const;

    std::unique_ptr<TTBasPrivate> d;
};

} // namespace KVX_PKG_NAMESPACE
