#pragma once

#include "appcontext.h"
#include "detailrows.h"
#include "editeddeclaration.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct DocumentEntry;
struct DocumentFields;
struct VoucherEntry;

/// One payment voucher behind a perception receipt: type, series, number, date and total
/// value; a credit note is stored negative. Opened by the receipt window for new vouchers (the
/// window stays open for the next one) or for the one chosen in its list.
class frmPerDet : public QDialog {
    Q_OBJECT
public:
    /// `declaration` is the one being edited, which outlives this window; `receipt` the receipt
    /// window's RUC, series and number; `chosen` its chosen voucher, none for new vouchers.
    frmPerDet(const AppContext& ctx, const EditedDeclaration& declaration, const ReceiptKey& receipt,
              const std::optional<VoucherRow>& chosen = std::nullopt, QWidget* parent = nullptr);

    static inline const QString Caption =
        QStringLiteral("0947 - Detalle del Comprobante de Pago Involucrado");

public slots:
    /// "&Salir", Escape and the window's close button leave the same way.
    void reject() override;

private:
    void buildWindow();
    void guardFields();
    void cargaTipoDoc();
    void typeChosen(bool moveOn);
    void limpiaCampos();
    bool validaGrabar();
    void onDateLeft();
    bool aceptar();
    void salir();
    QString typeCode() const;
    bool isChanged() const;
    DocumentEntry document() const;
    VoucherEntry entry() const;
    DocumentFields fields() const;

    AppContext m_ctx;
    const EditedDeclaration& m_declaration;
    bool m_changed;
    ReceiptKey m_receipt;
    bool m_cargando = true;
    bool m_modificado = false;

    QComboBox* CmbTipoDoc = nullptr;
    QLabel* LblDesDoc = nullptr;
    QLineEdit* TxtSerie = nullptr;
    QLineEdit* TxtNumero = nullptr;
    QLineEdit* MkeFecEmis = nullptr;
    QLineEdit* TxtMtoDet = nullptr;
    QPushButton* CmdOpciones[2] = {};
};
