/*
 * Shows a report in a modal window and prints it from there. The constructor configures the
 * printer, builds the tool bar and the preview widget on that printer, and wires the two together;
 * the widget then asks paintPreview for the pages. printNow sends the same report to the same
 * printer, and a success closes the window. m_status carries the setup result first and the last
 * print result after that, and preview() turns it into the caller's status.
 */
#include "common/report/qt/reportpreviewdialog.h"

#include "common/report/reportprinter.h"

#include <QAction>
#include <QGraphicsView>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace kvx::report {

namespace {

QAction *toolAction(QToolBar *bar, const QString &objectName, const QString &text,
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase)
{
    // SP_CustomBase stands for "no icon" here, so actions that leave the argument out show their
    // text alone.
    QAction *a = icon == QStyle::SP_CustomBase
        ? bar->addAction(text)
        : bar->addAction(bar->style()->standardIcon(icon), text);
    a->setObjectName(objectName);
    return a;
}

} // namespace

ReportPreviewDialog::ReportPreviewDialog(const Report &report, std::shared_ptr<QPrinter> printer,
    const RenderOptions &options, QWidget *parent)
    : QDialog(parent)
    , m_report(report)
    , m_printer(std::move(printer))
    , m_options(options)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(report.title().isEmpty() ? QStringLiteral("打印预览") : report.title());
    // Done before the preview widget is built on the same printer. A failure is kept in m_status,
    // since a constructor cannot return it; it disables the print button below and makes preview()
    // return before the window opens.
    m_status = ReportPrinter::configure(*m_printer, report, &m_problems);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("PreviewToolBar"));
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("PreviewWidget"));

    m_print = toolAction(m_toolBar, QStringLiteral("actPrint"), QStringLiteral("打印"));
    m_toolBar->addSeparator();
    QAction *zoomIn = toolAction(m_toolBar, QStringLiteral("actZoomIn"), QStringLiteral("放大"));
    QAction *zoomOut = toolAction(m_toolBar, QStringLiteral("actZoomOut"), QStringLiteral("缩小"));
    QAction *fitWidth
        = toolAction(m_toolBar, QStringLiteral("actFitWidth"), QStringLiteral("页宽"));
    QAction *fitPage = toolAction(m_toolBar, QStringLiteral("actFitPage"), QStringLiteral("整页"));
    m_toolBar->addSeparator();
    QAction *hand = toolAction(m_toolBar, QStringLiteral("actHand"), QStringLiteral("手形工具"));
    hand->setCheckable(true);
    m_toolBar->addSeparator();
    QAction *first = toolAction(m_toolBar, QStringLiteral("actFirstPage"), QStringLiteral("首页"),
        QStyle::SP_MediaSkipBackward);
    QAction *prev = toolAction(m_toolBar, QStringLiteral("actPriorPage"), QStringLiteral("上一页"),
        QStyle::SP_MediaSeekBackward);
    m_pageLabel = new QLabel(m_toolBar);
    m_pageLabel->setObjectName(QStringLiteral("PageLabel"));
    // A widget in a tool bar is shown and hidden through the action addWidget returns, so that
    // action, not the label, joins the loop below.
    QAction *pageLabel = m_toolBar->addWidget(m_pageLabel);
    QAction *next = toolAction(m_toolBar, QStringLiteral("actNextPage"), QStringLiteral("下一页"),
        QStyle::SP_MediaSeekForward);
    QAction *last = toolAction(m_toolBar, QStringLiteral("actLastPage"), QStringLiteral("末页"),
        QStyle::SP_MediaSkipForward);
    QAction *navigationEnd = m_toolBar->addSeparator();
    // A bill is one page: its preview offers printing, zoom and the tools only.
    // Reports of several pages (lists) get the page buttons too.
    const bool severalPages = report.pageCount() > 1;
    for (QAction *a : { first, prev, pageLabel, next, last, navigationEnd })
        a->setVisible(severalPages);
    QAction *close = toolAction(m_toolBar, QStringLiteral("actClose"), QStringLiteral("关闭"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_preview, 1);

    connect(
        m_preview, &QPrintPreviewWidget::paintRequested, this, &ReportPreviewDialog::paintPreview);
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this,
        &ReportPreviewDialog::updatePageLabel);
    connect(m_print, &QAction::triggered, this, &ReportPreviewDialog::printNow);
    connect(zoomIn, &QAction::triggered, m_preview, [this] { m_preview->zoomIn(); });
    connect(zoomOut, &QAction::triggered, m_preview, [this] { m_preview->zoomOut(); });
    connect(fitWidth, &QAction::triggered, m_preview, &QPrintPreviewWidget::fitToWidth);
    connect(fitPage, &QAction::triggered, m_preview, &QPrintPreviewWidget::fitInView);
    connect(hand, &QAction::toggled, this, [this](bool on) {
        // QPrintPreviewWidget does not expose its view, so it is looked up among the children; if
        // none is found, the tool has no effect.
        if (auto *view = m_preview->findChild<QGraphicsView *>())
            view->setDragMode(on ? QGraphicsView::ScrollHandDrag : QGraphicsView::NoDrag);
    });
    connect(first, &QAction::triggered, m_preview, [this] {
        // The label is refreshed directly, here and in the three handlers below, without relying
        // on previewChanged to follow a page jump.
        m_preview->setCurrentPage(1);
        updatePageLabel();
    });
    connect(prev, &QAction::triggered, m_preview, [this] {
        // On page 1 this asks for page 0, which the widget ignores, so the handler needs no range
        // check; the same holds past the last page below.
        m_preview->setCurrentPage(m_preview->currentPage() - 1);
        updatePageLabel();
    });
    connect(next, &QAction::triggered, m_preview, [this] {
        m_preview->setCurrentPage(m_preview->currentPage() + 1);
        updatePageLabel();
    });
    connect(last, &QAction::triggered, m_preview, [this] {
        m_preview->setCurrentPage(m_preview->pageCount());
        updatePageLabel();
    });
    // Leaves m_printed false, so the caller can tell closing from printing.
    connect(close, &QAction::triggered, this, &QDialog::reject);

    m_print->setEnabled(m_status.ok() && report.pageCount() > 0);
    resize(900, 700);
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

void ReportPreviewDialog::paintPreview(QPrinter *printer)
{
    // The preview shows what can be drawn; a print from it collects what cannot. Only
    // the screen gets the marks meant for the operator.
    RenderOptions onScreen = m_options;
    // Set on a copy, because printNow passes m_options itself to the print, which must not carry
    // the screen marks.
    onScreen.onScreen = true;
    // The render result is dropped: m_status is left to setup and printing, so a failed repaint
    // changes neither the button nor what preview() returns.
    if (m_report.pageCount() > 0)
        (void)ReportPrinter::render(m_report, *printer, onScreen);
}

void ReportPreviewDialog::updatePageLabel()
{
    m_pageLabel->setText(
        QStringLiteral(" %1 / %2 ").arg(m_preview->currentPage()).arg(m_preview->pageCount()));
}

void ReportPreviewDialog::printNow()
{
    // Runs from a button: failures are kept and signalled, never thrown.
    m_problems.clear();
    // The problem list was emptied first, so a second attempt does not repeat the entries of the
    // first.
    m_status = ReportPrinter::print(m_report, *m_printer, m_options, &m_problems);
    // The window stays open after a failure and the button stays enabled, so the operator can try
    // again. m_status is already set when printFailed is emitted, so a handler can read status().
    if (!m_status) {
        emit printFailed(m_status.error());
        return;
    }
    // Set before accept(), so handlers of the dialog's accepted signal already see it.
    m_printed = true;
    accept();
}

Status ReportPreviewDialog::preview(const Report &report, QWidget *parent,
    const RenderOptions &options, bool *printed, QString *outputFile)
{
    // Both outputs are reset before the first early return, so the caller never reads a value left
    // from an earlier call.
    if (printed)
        *printed = false;
    if (outputFile)
        outputFile->clear();
    if (report.pageCount() == 0)
        return Status::failure(QStringLiteral("the report has no pages"));
    auto printer = ReportPrinter::createPrinter(report);
    if (!printer)
        return printer.status();
    ReportPreviewDialog dialog(report, printer.value(), options, parent);
    if (!dialog.status())
        return dialog.status();
    dialog.exec();
    // The local shared pointer still holds the printer after the dialog is done with it, so its
    // output file can be asked for below.
    if (printed)
        *printed = dialog.printed();
    if (outputFile && dialog.printed())
        *outputFile = ReportPrinter::outputFileOf(*printer.value());
    // Closing without trying to print is a success, told apart only by `printed`. Closing after a
    // failed attempt returns that attempt's failure; a retry that worked has replaced it with
    // success.
    return dialog.printed() || dialog.status().ok() ? Status::success() : dialog.status();
}

} // namespace kvx::report
