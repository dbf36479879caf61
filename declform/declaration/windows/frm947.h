#pragma once

#include "appcontext.h"
#include "declarationkey.h"
#include "editeddeclaration.h"
#include "messages.h"
#include "save.h"
#include "workingtables.h"

#include <QDialog>
#include <QMap>
#include <functional>
#include <optional>

class EntryEdit;
class FormaDePagoKOVA;
class SubjectListModel;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

/// The declaration chosen in a chooser (its selected row), or nothing (no RUC) for a new
/// declaration.
struct Frm947Opening {
    QString ruc;              ///< column 0 of the chooser's row
    QString nombre;           ///< column 1
    QString periodo;          ///< column 2, MMYYYY
    bool sent = false;        ///< chosen among the sent declarations
    SendingNumbers sending{}; ///< of a sent one: its row's NumeroOrden, NumeroControl and CorrelEnvio
};

/// The windows and services of other parts of declform that Frm947 opens or informs. Each is
/// given the declaration being edited as it stands when called (its RUC and period as entered,
/// the rate of its modality); a hook left empty does nothing.
struct Frm947Hooks {
    enum class Panel { Ruc, RazonSocial, Periodo };

    /// Opens the subject window (FrmAgePer) modally for a new subject, or for the one selected
    /// in the declaration's list; the list is read again afterwards.
    std::function<void(QWidget& parent, const EditedDeclaration& declaration,
                       const std::optional<SubjectListRow>& chosen)>
        openSubject;
    /// Opens the import window (frmTransferencia) modally; the list is read again afterwards.
    std::function<void(QWidget& parent, const EditedDeclaration& declaration)> openImport;
    /// Shows the inconsistency notice (FrmConsist) for the list file written by the validation.
    std::function<void(QWidget& parent, const QString& messagesFile)> showInconsistencies;
    /// Sets a panel of the main window's status bar.
    std::function<void(Panel panel, const QString& text)> showStatus;
};

/// The declaration window "0947 Agentes de Percepción": a new declaration (mode 0), a saved
/// one to modify, or a sent one to register its order number. Open it modally through the
/// context's opener.
class Frm947 : public QDialog {
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("0947 Agentes de Percepción");

    Frm947(AppContext& context, Frm947Opening opening, Frm947Hooks hooks = {}, QWidget* parent = nullptr);
    ~Frm947() override;

    /// Unsaved changes exist.
    bool modificado() const { return m_modificado; }
    /// The help topic of what the window shows, the one F1 opens.
    int helpContext() const;
    /// The declaration being edited, as the windows it opens are given it.
    const EditedDeclaration& declaration() const { return m_declaration; }
    /// The user stopped the opening of a large declaration: the window is not to be shown, and
    /// the working tables are empty.
    bool openingCancelled() const { return m_openingCancelled; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    /// Rows of detail from which opening or saving takes long enough to show its progress.
    static constexpr qint64 ProgressRows = 50000;

    // Layout (frm947.cpp).
    void buildUi();
    QWidget* buildIdentificationTab();
    QWidget* buildPerceptionTab();
    QWidget* buildDebtTab();
    EntryEdit* boxField(int box);
    void setHelpContext(int context);

    // Opening and header (frm947header.cpp).
    void openDeclaration();
    void loadDeclarants();
    void CargaIdent();
    void DesTodo();
    bool isNew() const;
    bool isSent() const;
    QString ruc() const;
    QString enteredPeriodText() const;
    Period periodo() const;
    QString modalityItem() const;
    StoredDeclaration storedDeclaration() const;
    /// The declaration with the RUC and period as entered now.
    const EditedDeclaration& editedNow();
    void onRucChosen(int index);
    void onRazonChanged();
    void checkPeriod();
    bool ValidaPeriodo();
    void BuscaTasa();
    bool ValidaContForm1();
    void onRectifyingChosen(int index);
    void onTabChanged(int index);
    void selectTab(int index);
    void onActivated();

    // Boxes, list and detail commands (frm947detail.cpp).
    bool RecuperaCasillas();
    void MuestraCasilla(int box, const QString& value);
    void onBoxChanged(int box);
    void onBoxEntered(int box);
    void onBoxLeft(int box);
    void refreshSubjectList();
    void refreshSubjectCount();
    void refreshTotals();
    void totalsOnOpening();
    void onOptionButton(int index);
    int currentSubjectRow() const;

    // Commands (frm947commands.cpp).
    bool Grabar();
    bool saveDeclaration();
    bool registerOrder();
    void Validar();
    void Salir();
    void closeWindow();
    DeclarationForm formulario() const;
    QMap<int, QString> casillas() const;
    PaymentData pago() const;

    // Services.
    MsgAnswer showMessage(const Message& message);
    void inform(const QString& text, MsgIcon icon);
    bool ask(const QString& text, MsgAnswer defaultAnswer = MsgAnswer::Yes);
    /// A question on leaving: Yes, No or Cancel (stay).
    MsgAnswer askOnLeaving(const QString& text);
    void status(Frm947Hooks::Panel panel, const QString& text);
    /// Runs a step that reads or writes the database; an engine error is shown in a box and the
    /// step answers false, leaving the window open.
    bool guarded(const std::function<void()>& step);

    AppContext& m_ctx;
    Frm947Opening m_opening;
    Frm947Hooks m_hooks;
    EditedDeclaration m_declaration;

    bool m_modificado = false;
    bool m_saved = false; ///< stored when opened, or saved by this window since
    bool m_cargando = false;
    bool m_openingCancelled = false;
    bool m_inTabRules = false;
    bool m_refreshing = false;
    bool m_shown = false;
    bool m_closing = false;
    QString m_rectifica;
    QString m_shownSubjectCount; ///< the count last shown under the list (the label's tag)
    int m_posicionSujeto = -1;

    QTabWidget* m_tabs = nullptr;
    // Identification.
    QGroupBox* m_frameRectifica = nullptr;
    QLabel* m_preguntaRectifica = nullptr;
    QRadioButton* m_rectificaNo = nullptr;
    QRadioButton* m_rectificaSi = nullptr;
    QComboBox* m_cmbRuc = nullptr;
    QLineEdit* m_txtNumRuc = nullptr;
    QLineEdit* m_txtRazon = nullptr;
    EntryEdit* m_mkePeriodo = nullptr;
    QLabel* m_lblControl = nullptr;
    QLineEdit* m_txtControl = nullptr;
    QComboBox* m_cmbModPer = nullptr;
    QGroupBox* m_frameOrden = nullptr;
    EntryEdit* m_numOrden = nullptr;
    EntryEdit* m_digitosOrden = nullptr;
    // Detail.
    QTableView* m_grid = nullptr;
    SubjectListModel* m_subjects = nullptr;
    QList<SubjectListRow> m_rows;
    QPushButton* m_opciones[4] = {};
    QLineEdit* m_txtBase = nullptr;
    QLineEdit* m_txtPercepcion = nullptr;
    QLabel* m_lblNumTrab = nullptr;
    // Debt.
    QMap<int, EntryEdit*> m_boxes;
    FormaDePagoKOVA* m_pago = nullptr;
    // Commands.
    QPushButton* m_cmdValidar = nullptr;
    QPushButton* m_cmdGrabar = nullptr;
    QPushButton* m_cmdCancelar = nullptr;
};
