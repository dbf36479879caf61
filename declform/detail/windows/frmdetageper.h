#pragma once

#include "appcontext.h"
#include "detailrows.h"
#include "editeddeclaration.h"

#include <QDialog>
#include <QList>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
struct DocumentEntry;
struct DocumentFields;
struct ReceiptEntry;

/// One perception receipt of a subject: series, number, date, amount charged and the
/// perception at the declaration's rate, and either the payment vouchers behind it or, for a
/// cash sale, the type of the voucher that serves as receipt. Opened by the subject window for
/// a new receipt or for the one chosen in its list.
class FrmDetAgePer : public QDialog {
    Q_OBJECT
public:
    /// `declaration` is the one being edited, which outlives this window; `subjectRuc` the
    /// subject window's RUC; `chosen` its chosen receipt, none for a new receipt.
    FrmDetAgePer(const AppContext& ctx, const EditedDeclaration& declaration, const QString& subjectRuc,
                 const std::optional<ReceiptRow>& chosen = std::nullopt, QWidget* parent = nullptr);

    static inline const QString Caption = QStringLiteral("Detalle de la Percepción");

public slots:
    /// "&Salir", Escape and the window's close button leave the same way.
    void reject() override;

private:
    void buildWindow();
    void guardFields();
    void typeChosen(bool moveOn);
    void cashSaleAnswered();
    void cashSaleChosen(bool cashSale);
    void amountChanged();
    void refreshVouchers();
    void desActiva();
    bool validaGrabar();
    void onDateLeft();
    void voucherCommand(int index);
    void openVoucher(const std::optional<VoucherRow>& chosen);
    bool aceptar();
    void salir();
    DocumentEntry document() const;
    ReceiptEntry entry() const;
    ReceiptKey receiptKey() const;
    bool isCashSale() const;
    bool isChanged() const;
    DocumentFields fields() const;

    AppContext m_ctx;
    const EditedDeclaration& m_declaration;
    bool m_changed;
    QString m_rucSujeto;
    QString m_tipoCP;
    bool m_cargando = true;
    bool m_modificado = false;
    QList<VoucherRow> m_vouchers;

    QGroupBox* FraComprobante = nullptr;
    QGroupBox* FraDetalle = nullptr;
    QLineEdit* TxtNumRuc = nullptr;
    QLabel* LblVentaCont = nullptr;
    QRadioButton* OptVentaCont[2] = {};
    QLabel* LblTipoCP = nullptr;
    QComboBox* CmbTipoCP = nullptr;
    QLabel* LblDesCP = nullptr;
    QLineEdit* TxtSerie = nullptr;
    QLineEdit* TxtNumero = nullptr;
    QLineEdit* MkeFecEmis = nullptr;
    QLineEdit* TxtMtoBase = nullptr;
    QLineEdit* TxtPercepcion = nullptr;
    QTableView* GrdDetPer = nullptr;
    QLabel* lblNumTrab = nullptr;
    QPushButton* CmdOpciones1[3] = {};
    QPushButton* CmdOpciones[2] = {};
};
