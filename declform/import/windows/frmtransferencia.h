#pragma once

#include "editeddeclaration.h"
#include "importrun.h"

#include <QDialog>
#include <QElapsedTimer>
#include <functional>

struct AppContext;
class QFileSystemModel;
class QGroupBox;
class QSortFilterProxyModel;
class QTableView;
class RefusedLinesModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeView;

/// "Importar": loads a detail file of the declaration being edited into the working tables.
/// The user picks the kind of file and the folder that holds it (in the tree, or by finding the
/// file with "Buscar archivo…"); the file's name follows from the declarant and the period.
/// After a run with refused lines it lists them, and saves them as a file to correct and import
/// again. The last folder used is remembered per user.
class frmTransferencia : public QDialog {
    Q_OBJECT
public:
    /// `declaration` is the one the declaration window edits, which outlives this window: the
    /// file's name, the rows' key and their perception follow from it.
    frmTransferencia(AppContext& context, const EditedDeclaration& declaration, QWidget* parent = nullptr);

    /// Shows a registered error report; called with the report file's full path when the user
    /// asks to see it. Without it the window tells where the report was written.
    void setErrorReportPreview(std::function<void(const QString& reportPath)> preview)
    {
        m_preview = std::move(preview);
    }

    /// The folder the file is read from; empty until the user picks one.
    const QString& importFolder() const { return m_folder; }
    bool running() const { return m_running; }

    /// Where the last folder used is kept, per user of the integrator.
    static QString lastFolderKey(const QString& usuario);

public slots:
    void reject() override;

private slots:
    void cmdTransferir_Click();
    void DirDirectorio_Change(const QModelIndex& current);
    void cmdBuscarArchivo_Click();
    void cmdGuardarRechazados_Click();

private:
    bool showProgress(const ImportProgress& progress);
    void setRunning(bool running);
    void setCounters(const QString& transferred, const QString& refused);
    void endOfRun(const ImportResult& result);
    void offerErrorReport(const ImportResult& result);
    void recomputeTotals();
    void chooseFolder(const QString& folder);
    void rememberFolder();
    void showRefusedLines(const ImportResult& result);
    void saveRefusedLines(const QString& folder);
    ImportKind kind() const;

    AppContext& m_ctx;
    const EditedDeclaration& m_declaration;
    QRadioButton* m_optTipo[2] = {};
    QTreeView* m_dirDirectorio = nullptr;
    QFileSystemModel* m_folders = nullptr;
    QLabel* m_lblDirectorio = nullptr;
    QLabel* m_lblTransferidos = nullptr;
    QLabel* m_lblRechazados = nullptr;
    QPushButton* m_cmdTransferir = nullptr;
    QPushButton* m_cmCancelar = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cmdBuscarArchivo = nullptr;
    QGroupBox* m_fraRechazados = nullptr;
    QTableView* m_grdRechazados = nullptr;
    RefusedLinesModel* m_refused = nullptr;
    QSortFilterProxyModel* m_refusedSorted = nullptr;
    QPushButton* m_cmdGuardarRechazados = nullptr;
    ImportResult m_lastRun;

    QString m_folder;
    bool m_running = false;
    bool m_cancel = false;
    QElapsedTimer m_sinceEvents;
    std::function<void(const QString&)> m_preview;
};
