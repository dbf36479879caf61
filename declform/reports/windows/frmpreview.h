#pragma once

#include "markupreader.h"
#include "pagerange.h"

#include <QColor>
#include <QDialog>
#include <optional>
#include <vector>

class PagePicture;
class QAction;
class QLabel;
class QScrollArea;
class QSpinBox;
class QVBoxLayout;
struct AppContext;

/// "Presentación Preliminar": the pages of a report file on screen, one at a time, with
/// commands to move between them, print them and save them as PDF.
class frmPreview : public QDialog {
    Q_OBJECT
public:
    static const QString Caption;
    /// pDesencripta's mode that draws on screen; any other prints.
    static const QString PresPrevia;

    /// Reads the report file `sRut` (as registered in the spool) and shows its first page. With
    /// a range, only the pages of the range are shown and printed.
    frmPreview(AppContext& ctx, const QString& sRut, const std::optional<PageRange>& range = std::nullopt,
               QWidget* parent = nullptr);

    /// The file name "Guardar PDF" proposes, such as "20100123453-201404-declaracion.pdf".
    void setPdfName(const QString& name) { m_pdfName = name; }
    const QString& pdfName() const { return m_pdfName; }
    /// The report is of a sent declaration: F1 opens the sent declarations' topic instead of
    /// the saved ones'.
    void setSentDeclarations(bool sent);

    /// Reads the report file again: with "PresPrevia" into the page pictures, with any other
    /// mode onto the printer the user picks.
    void pDesencripta(const QString& mode);
    /// 0 shows the first page, -2 the previous one and -1 the next one; the others are hidden.
    void pMostrar(int n);

    /// Shows page `index` (from 0), as typed in the page box.
    void goToPage(int index);
    /// The size of the pages on screen: 1 is the sheet's real size.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    /// The zoom at which the sheet fills the window's width, or the whole sheet fits it.
    double fitWidthZoom() const;
    double fitPageZoom() const;

    int iNroHoja() const { return m_iNroHoja; }
    int pageCount() const { return int(m_pages.size()); }
    const MarkupPage& pageElements(int picture) const { return m_pages.at(picture); }
    QColor pageColor() const { return m_background; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolbar(QVBoxLayout* layout);
    QSizeF sheetPixels() const;
    void showPage(int index);
    enum class Fit { None, Width, Page };
    void fit(Fit how);
    PagePicture* picture(int index);
    void saveAsPdf();
    void updateCommands();

    AppContext& m_ctx;
    QString m_sRut;
    QString m_pdfName;
    std::optional<PageRange> m_range;
    ReportMarkup m_markup;
    QList<MarkupPage> m_pages;
    std::vector<PagePicture*> m_pictures; // created when first shown
    QColor m_background = Qt::white;
    double m_scale = 1.0; // the report scaled into the printable area, as it will be printed
    double m_zoom = 1.0;
    bool m_sized = false;  // the zoom was fitted to the window when first shown
    Fit m_fit = Fit::None; // the zoom follows the window's size
    int m_iNroHoja = 0;

    QScrollArea* m_picFondo = nullptr;
    QWidget* m_sheets = nullptr;
    QVBoxLayout* m_sheetLayout = nullptr;
    QAction* m_previous = nullptr;
    QAction* m_next = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_zoomLabel = nullptr;
};
