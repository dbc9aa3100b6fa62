#pragma once

#include "common/core/result.h"
#include "common/report/report.h"
#include "common/report/reportrenderer.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QToolBar;

namespace kvx::report {

// The preview window: its tool bar offers printing, zoom, the hand tool and page
// navigation, nothing else (no page setup, no print dialog). Printing from it goes
// straight to the preview's printer and runs the report's after-print callback.
class ReportPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    // The report must outlive the dialog; the printer is configured for it here.
    ReportPreviewDialog(const Report &report, std::shared_ptr<QPrinter> printer,
        const RenderOptions &options = {}, QWidget *parent = nullptr);
    ~ReportPreviewDialog() override;

    // Shows the report on its own printer modally. `printed` tells whether the
    // operator printed from the preview, `outputFile` where a file printer wrote it.
    static Status preview(const Report &report, QWidget *parent = nullptr,
        const RenderOptions &options = {}, bool *printed = nullptr, QString *outputFile = nullptr);

    bool printed() const { return m_printed; }
    // The setup failure or the last print failure; success otherwise.
    const Status &status() const { return m_status; }
    // Paper the printer did not take, objects that could not be drawn.
    const QStringList &problems() const { return m_problems; }

    QAction *printAction() const { return m_print; }
    QToolBar *toolBar() const { return m_toolBar; }
    QPrintPreviewWidget *previewWidget() const { return m_preview; }

signals:
    void printFailed(const QString &reason);

private:
    void printNow();
    void paintPreview(QPrinter *printer);
    void updatePageLabel();

    const Report &m_report;
    std::shared_ptr<QPrinter> m_printer;
    RenderOptions m_options;
    QToolBar *m_toolBar = nullptr;
    QPrintPreviewWidget *m_preview = nullptr;
    QAction *m_print = nullptr;
    QLabel *m_pageLabel = nullptr;
    bool m_printed = false;
    Status m_status;
    QStringList m_problems;
};

} // namespace kvx::report
