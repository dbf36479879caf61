/*
 * Shows a report file one sheet at a time, with paging, zoom, printing and PDF saving.
 * pDesencripta loads the file and, in preview mode, splits it into pages limited to the optional
 * range. It also works out the one scale that fits the report into the printable area and empties
 * the slots for the page pictures. pMostrar, showPage and goToPage choose the current sheet,
 * create its picture on first use and hide the others. setZoom and fit resize every created
 * picture, and a fit keeps following the window until the next manual zoom. Each page or zoom
 * change ends in updateCommands, which keeps the toolbar in step with m_iNroHoja and m_zoom.
 */
#include "frmpreview.h"

#include "appcontext.h"
#include "helpcontext.h"
#include "markuppainter.h"
#include "pagepicture.h"
#include "reportpages.h"
#include "reportprinting.h"
#include "session.h"
#include "usersettings.h"
#include "windowopener.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

const QString frmPreview::Caption = QStringLiteral("Presentación Preliminar");
const QString frmPreview::PresPrevia = QStringLiteral("PresPrevia");

namespace {
// Codes for pMostrar: 0 goes to the first page, -1 steps forward and -2 steps back.
constexpr int ShowFirst = 0;
constexpr int ShowNext = -1;
constexpr int ShowPrevious = -2;

// Each zoom step multiplies or divides by 1.25, so four steps in from 1.0 reach about 2.44; every
// zoom is held between 0.25 and 4.0.
constexpr double ZoomStep = 1.25;
constexpr double MinZoom = 0.25;
constexpr double MaxZoom = 4.0;
constexpr int SheetMargin = 16; // grey backdrop around the sheet, in pixels

// Per integrator user, as the import window remembers its folder.
const QString PdfFolderKey = QStringLiteral("pdf/%1/carpeta");
} // namespace

// The help topic travels as a dynamic property. The constructor passes false, so a preview has the
// saved declarations' topic until a caller says otherwise.
void frmPreview::setSentDeclarations(bool sent)
{
    setProperty(HelpContextProperty, sent ? helpcontext::SentDeclarations : helpcontext::SavedDeclarations);
}

frmPreview::frmPreview(AppContext& ctx, const QString& sRut, const std::optional<PageRange>& range,
                       QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_sRut(sRut), m_range(range)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(Caption);
    setSentDeclarations(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolbar(layout);

    m_picFondo = new QScrollArea(this);
    m_picFondo->setObjectName(QStringLiteral("picFondo"));
    m_picFondo->setBackgroundRole(QPalette::Dark);
    m_picFondo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_picFondo->verticalScrollBar()->setObjectName(QStringLiteral("vsbPic"));
    m_picFondo->horizontalScrollBar()->setObjectName(QStringLiteral("HScroll1"));
    // Hidden widgets take no room in a layout, and SetFixedSize makes m_sheets follow its layout's
    // size. The scroll area therefore scrolls over just the visible sheet.
    m_sheets = new QWidget;
    m_sheets->setBackgroundRole(QPalette::Dark);
    m_sheetLayout = new QVBoxLayout(m_sheets);
    // 16 is SheetMargin, which the fit zooms subtract on each side.
    m_sheetLayout->setContentsMargins(16, 16, 16, 16);
    m_sheetLayout->setSizeConstraint(QLayout::SetFixedSize);
    m_picFondo->setWidget(m_sheets);

    // The filter sees wheel events on the viewport before the scroll area scrolls, so it can turn
    // pages at the ends and zoom with Ctrl.
    m_picFondo->viewport()->installEventFilter(this);
    layout->addWidget(m_picFondo, 1);

    // Loading must come first: showPage needs m_pages and the picture slots sized for them.
    pDesencripta(PresPrevia);
    pMostrar(ShowFirst);
    resize(1040, 760);
    // On a small screen the window takes all of it.
    if (QScreen* s = screen(); s && (s->availableSize().width() < 1000 || s->availableSize().height() < 800))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void frmPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A sheet wider than the window (a landscape report) is shown whole across it, and stays so
    // as the window takes its size.
    if (!m_sized) {
        m_sized = true;
        // A landscape A4 sheet at 96 dpi is about 1123 pixels wide, 1155 with margins, which is
        // wider than a 1040-pixel window's viewport, so the zoom is fitted to the width. A
        // portrait sheet is about 794 pixels and stays at zoom 1.
        if (sheetPixels().width() + 2 * SheetMargin > m_picFondo->viewport()->width())
            fit(Fit::Width);
    }
}

void frmPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A fit survives resizes only while m_fit is set; any manual zoom sets it back to None.
    if (m_fit != Fit::None)
        fit(m_fit);
}

void frmPreview::fit(Fit how)
{
    // setZoom resets m_fit to None, so m_fit must be assigned after it, or the fit would not
    // follow later resizes.
    setZoom(how == Fit::Width ? fitWidthZoom() : fitPageZoom());
    m_fit = how;
}

void frmPreview::buildToolbar(QVBoxLayout* layout)
{
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tlbPrevia"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Actions built here get object names "tlbPrevia_" plus their index, from 2 (Anterior) to 5
    // (Cerrar).
    const auto command = [&](int index, QStyle::StandardPixmap icon, const QString& text,
                             const QKeySequence& key) {
        QAction* action = toolbar->addAction(style()->standardIcon(icon), text);
        action->setObjectName(QStringLiteral("tlbPrevia_") + QString::number(index));
        action->setShortcut(key);
        return action;
    };
    m_previous =
        command(2, QStyle::SP_ArrowBack, QStringLiteral("Anterior"), QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    m_next = command(3, QStyle::SP_ArrowForward, QStringLiteral("Siguiente"),
                     QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    m_pageBox = new QSpinBox(toolbar);
    m_pageBox->setObjectName(QStringLiteral("txtPagina"));
    m_pageBox->setPrefix(QStringLiteral("Página "));
    // Without keyboard tracking, valueChanged fires only on Enter or loss of focus, not on every
    // digit typed.
    m_pageBox->setKeyboardTracking(false);
    m_pageBox->setToolTip(QStringLiteral("Escriba el número de página y pulse Intro"));
    toolbar->addWidget(m_pageBox);
    m_pageLabel = new QLabel(toolbar);
    m_pageLabel->setObjectName(QStringLiteral("lblPagina"));
    m_pageLabel->setContentsMargins(6, 0, 12, 0);
    toolbar->addWidget(m_pageLabel);
    toolbar->addSeparator();
    QAction* zoomOut = toolbar->addAction(QStringLiteral("Alejar"));
    zoomOut->setObjectName(QStringLiteral("tlbPrevia_alejar"));
    zoomOut->setShortcuts({QKeySequence::ZoomOut, QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    zoomOut->setIcon(QIcon::fromTheme(QStringLiteral("zoom-out")));
    m_zoomLabel = new QLabel(toolbar);
    m_zoomLabel->setObjectName(QStringLiteral("lblZoom"));
    m_zoomLabel->setContentsMargins(6, 0, 6, 0);
    toolbar->addWidget(m_zoomLabel);
    QAction* zoomIn = toolbar->addAction(QStringLiteral("Acercar"));
    zoomIn->setObjectName(QStringLiteral("tlbPrevia_acercar"));
    zoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Plus),
                          QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    zoomIn->setIcon(QIcon::fromTheme(QStringLiteral("zoom-in")));
    QAction* fitWidth = toolbar->addAction(QStringLiteral("Ajustar ancho"));
    fitWidth->setObjectName(QStringLiteral("tlbPrevia_ancho"));
    fitWidth->setIcon(QIcon::fromTheme(QStringLiteral("zoom-fit-width")));
    QAction* fitPage = toolbar->addAction(QStringLiteral("Página entera"));
    fitPage->setObjectName(QStringLiteral("tlbPrevia_completa"));
    fitPage->setIcon(QIcon::fromTheme(QStringLiteral("zoom-fit-best")));
    connect(zoomOut, &QAction::triggered, this, [this] { setZoom(m_zoom / ZoomStep); });
    connect(zoomIn, &QAction::triggered, this, [this] { setZoom(m_zoom * ZoomStep); });
    connect(fitWidth, &QAction::triggered, this, [this] { fit(Fit::Width); });
    connect(fitPage, &QAction::triggered, this, [this] { fit(Fit::Page); });
    // The box counts from 1 and goToPage from 0. updateCommands blocks the box's signals while it
    // sets the value, so a page change does not come back here.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) { goToPage(page - 1); });
    toolbar->addSeparator();
    QAction* print = command(4, QStyle::SP_FileIcon, QStringLiteral("Imprimir"), QKeySequence::Print);
    // The theme's print icon is used when there is one, else the standard file icon set just
    // above.
    print->setIcon(QIcon::fromTheme(QStringLiteral("document-print"), print->icon()));
    QAction* pdf =
        toolbar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Guardar PDF"));
    pdf->setObjectName(QStringLiteral("tlbPrevia_pdf"));
    pdf->setShortcut(QKeySequence::Save);
    toolbar->addSeparator();
    QAction* close = command(5, QStyle::SP_DialogCloseButton, QStringLiteral("Cerrar"), QKeySequence());

    connect(m_previous, &QAction::triggered, this, [this] { pMostrar(ShowPrevious); });
    connect(m_next, &QAction::triggered, this, [this] { pMostrar(ShowNext); });
    // Printing reads the report file again rather than using m_markup; in that mode pDesencripta
    // leaves the pages on screen untouched.
    connect(print, &QAction::triggered, this, [this] { pDesencripta(QStringLiteral("IMPRIMIR")); });
    connect(pdf, &QAction::triggered, this, &frmPreview::saveAsPdf);
    connect(close, &QAction::triggered, this, &QDialog::accept);
    layout->addWidget(toolbar);
}

// Outside preview mode, nothing of the preview state changes. A missing file has already been
// reported by loadReportFile; in preview mode it leaves an empty markup and so no pages.
void frmPreview::pDesencripta(const QString& mode)
{
    std::optional<ReportMarkup> markup = loadReportFile(m_ctx, m_sRut);
    if (mode != PresPrevia) {
        if (markup)
            printReport(m_ctx, m_sRut, *markup, m_range, this);
        return;
    }
    m_markup = markup.value_or(ReportMarkup());
    m_pages = previewPages(m_markup, m_range);
    // The printable area in twips is the paint rectangle in points times TwipsPerPoint. fitScale
    // gives one factor that fits the extent of all pages into it, used for every picture.
    const QSizeF printable =
        previewPageLayout(m_markup.landscape).paintRectPoints().size() * double(MarkupPainter::TwipsPerPoint);
    m_scale = fitScale(markupExtent(m_pages), printable);
    m_background = m_markup.color ? markupColor(*m_markup.color) : QColor(Qt::white);
    // Old pictures are deleted and replaced by empty slots, one per page, which picture fills
    // again at the new scale.
    for (PagePicture* p : m_pictures)
        delete p;
    m_pictures.assign(m_pages.size(), nullptr);
    m_iNroHoja = 0;
}

// The picture for a page is made on first request, parented to m_sheets, hidden, added to the
// layout and given the current zoom, so a page created after zooming matches the rest. at() throws
// for an index outside the pages.
PagePicture* frmPreview::picture(int index)
{
    PagePicture*& p = m_pictures.at(index);
    if (!p) {
        p = new PagePicture(m_pages.at(index), previewPageLayout(m_markup.landscape), m_scale, m_background,
                            m_sheets);
        p->setZoom(m_zoom);
        p->setObjectName(QStringLiteral("picPrevia_") + QString::number(index));
        p->hide();
        m_sheetLayout->addWidget(p);
    }
    return p;
}

void frmPreview::pMostrar(int n)
{
    // Any code other than the three, or a step past either end, keeps the current page; showPage
    // still runs and scrolls it back to its top.
    int target = m_iNroHoja;
    if (n == ShowFirst)
        target = 0;
    else if (n == ShowPrevious && m_iNroHoja > 0)
        target = m_iNroHoja - 1;
    else if (n == ShowNext && m_iNroHoja + 1 < pageCount())
        target = m_iNroHoja + 1;
    showPage(target);
}

void frmPreview::showPage(int target)
{
    m_iNroHoja = target;
    picture(target)->show();
    for (int i = 0; i < int(m_pictures.size()); ++i)
        if (m_pictures[i] && i != target)
            m_pictures[i]->hide();
    // The new page starts at its top; the wheel handler moves it to the bottom afterwards when
    // paging backwards.
    m_picFondo->verticalScrollBar()->setValue(0);
    updateCommands();
}

void frmPreview::goToPage(int index)
{
    // Indexes outside the pages are ignored, such as -1 from End on a report with no pages.
    if (index >= 0 && index < pageCount())
        showPage(index);
}

QSizeF frmPreview::sheetPixels() const
{
    // Points become pixels at 72 points to the inch: an A4 portrait width of 595.3 points at 96
    // dpi is about 794 pixels.
    const QSizeF points = previewPageLayout(m_markup.landscape).fullRectPoints().size();
    return {points.width() * logicalDpiX() / 72.0, points.height() * logicalDpiY() / 72.0};
}

double frmPreview::fitWidthZoom() const
{
    // The vertical scroll bar takes room of its own once the sheet is taller than the window.
    const double room = m_picFondo->width() - m_picFondo->verticalScrollBar()->sizeHint().width() -
                        2 * m_picFondo->frameWidth() - 2 * SheetMargin;
    // The scroll bar's width is always subtracted, so a width fit leaves room for the bar whether
    // or not it shows.
    return room / sheetPixels().width();
}

double frmPreview::fitPageZoom() const
{
    const double height = m_picFondo->height() - 2 * m_picFondo->frameWidth() - 2 * SheetMargin;
    // Taking the smaller of the width and height zooms makes the whole sheet fit both ways.
    return std::min(fitWidthZoom(), height / sheetPixels().height());
}

void frmPreview::setZoom(double zoom)
{
    m_fit = Fit::None;
    // Fitted zooms are clamped too: a very narrow window giving 0.1 ends up at 0.25.
    m_zoom = std::clamp(zoom, MinZoom, MaxZoom);
    for (PagePicture* p : m_pictures)
        if (p)
            p->setZoom(m_zoom);
    updateCommands();
}

bool frmPreview::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel scrolls the page and, once at its end, turns to the next one (or back).
    if (watched == m_picFondo->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            setZoom(wheel->angleDelta().y() > 0 ? m_zoom * ZoomStep : m_zoom / ZoomStep);
            return true;
        }
        QScrollBar* bar = m_picFondo->verticalScrollBar();
        const int delta = wheel->angleDelta().y();
        // A page turns only when the bar is already at its end before this wheel step, so one step
        // reaches the end and the next turns the page. On a sheet shorter than the viewport the
        // maximum is 0, so every downward step turns.
        if (delta < 0 && bar->value() == bar->maximum() && m_iNroHoja + 1 < pageCount()) {
            pMostrar(ShowNext);
            return true;
        }
        if (delta > 0 && bar->value() == bar->minimum() && m_iNroHoja > 0) {
            pMostrar(ShowPrevious);
            // Going back shows the previous page from its bottom, so the upward scroll carries on
            // through it.
            bar->setValue(bar->maximum());
            return true;
        }
    }
    // Other wheel events fall through to the scroll area's own scrolling.
    return QDialog::eventFilter(watched, event);
}

void frmPreview::keyPressEvent(QKeyEvent* event)
{
    // Home and End go to the first and last pages through goToPage; Page Up and Page Down step one
    // page like the toolbar.
    switch (event->key()) {
    case Qt::Key_PageDown:
        pMostrar(ShowNext);
        return;
    case Qt::Key_PageUp:
        pMostrar(ShowPrevious);
        return;
    case Qt::Key_Home:
        goToPage(0);
        return;
    case Qt::Key_End:
        goToPage(pageCount() - 1);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void frmPreview::updateCommands()
{
    m_previous->setEnabled(m_iNroHoja > 0);
    m_next->setEnabled(m_iNroHoja + 1 < pageCount());
    const QSignalBlocker quiet(m_pageBox);
    // The range is kept at least 1 to 1, so a report with no pages shows "Página 1" beside "de 0".
    m_pageBox->setRange(1, std::max(1, pageCount()));
    m_pageBox->setValue(m_iNroHoja + 1);
    m_pageLabel->setText(QStringLiteral("de ") + QString::number(pageCount()));
    // The zoom is shown as a rounded percentage, such as "125 %" for 1.25.
    m_zoomLabel->setText(QString::number(qRound(m_zoom * 100)) + QStringLiteral(" %"));
}

void frmPreview::saveAsPdf()
{
    QFileDialog dialog(this, QStringLiteral("Guardar PDF"));
    dialog.setObjectName(QStringLiteral("dlgGuardarPdf"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Documentos PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // The folder used last, else the user's documents (or home, where there is no such folder).
    const std::unique_ptr<QSettings> settings = userSettings();
    // The folder is remembered per system user, trimmed and upper-cased so different spellings of
    // one user share the key.
    const QString key = PdfFolderKey.arg(m_ctx.session.usuarioSistema.trimmed().toUpper());
    QString folder = settings->value(key).toString();
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QDir(folder).exists())
        folder = QDir::homePath();
    dialog.setDirectory(folder);
    // The proposed name is m_pdfName when set, otherwise the report file's base name with ".pdf",
    // such as "abc.rep" giving "abc.pdf".
    dialog.selectFile(QDir(folder).filePath(
        m_pdfName.isEmpty() ? QFileInfo(m_sRut).completeBaseName() + QStringLiteral(".pdf") : m_pdfName));
    if (m_ctx.opener.openModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString pdf = dialog.selectedFiles().constFirst();
    // The folder is remembered only when the PDF was actually written.
    if (saveReportPdf(m_ctx, pdf, m_markup, m_range))
        settings->setValue(key, QFileInfo(pdf).absolutePath());
}
