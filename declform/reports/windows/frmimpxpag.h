#pragma once

#include <QDialog>

class QLineEdit;
struct AppContext;

/// The page-range dialog: which pages of a report to preview. "&Preliminar" checks the two page
/// numbers and shows those pages; the dialog stays open until "&Cancelar".
class frmImpxPag : public QDialog {
    Q_OBJECT
public:
    /// `fileName` is the report file as registered in the spool, `totalPages` the pages its
    /// writer produced; the caption reads "Impresión de n páginas".
    frmImpxPag(AppContext& ctx, const QString& fileName, int totalPages, QWidget* parent = nullptr);

    /// The file name the preview's "Guardar PDF" proposes.
    void setPdfName(const QString& name) { m_pdfName = name; }
    /// The report is of a sent declaration (the preview's help topic).
    void setSentDeclarations(bool sent) { m_sentDeclarations = sent; }

private:
    void preliminar();

    AppContext& m_ctx;
    QString m_fileName;
    QString m_pdfName;
    bool m_sentDeclarations = false;
    int m_totalPages;
    QLineEdit* m_desde = nullptr;
    QLineEdit* m_hasta = nullptr;
};
