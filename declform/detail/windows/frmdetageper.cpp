/*
 * Edits one perception receipt of a subject and writes it to the store. The constructor builds the
 * window, fills the voucher-type list and loads a chosen receipt with its key fields locked. The
 * answer to the cash-sale question then decides whether the receipt carries a voucher type or a
 * grid of payment vouchers. Vouchers are stored under the key of RUC, series and number through a
 * child voucher window, so series and number lock once a voucher is opened. Accepting checks the
 * fields with the shared document rules, then adds or rewrites the receipt; leaving goes through
 * salir, which offers to save, asks to discard or deletes rows so vouchers never stay without
 * their receipt.
 */
#include "frmdetageper.h"

#include "detailwidgets.h"
#include "documentrules.h"
#include "documenttypes.h"
#include "fieldrules.h"
#include "frmperdet.h"
#include "helpcontext.h"
#include "messages.h"
#include "receiptstore.h"
#include "voucherstore.h"
#include "windowopener.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {
// Cash sales, whose payment voucher serves as receipt, exist from this period on.
const QString VouchersGoQuestion =
    QStringLiteral("Los comprobantes de pago ingresados se eliminarán, porque en una venta al contado el "
                   "comprobante de pago sirve como comprobante de percepción. ¿Desea continuar?");
} // namespace

// m_changed is true only when a receipt was chosen, and that switches every later step between
// editing and adding.
FrmDetAgePer::FrmDetAgePer(const AppContext& ctx, const EditedDeclaration& declaration,
                           const QString& subjectRuc, const std::optional<ReceiptRow>& chosen,
                           QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_declaration(declaration), m_changed(chosen.has_value()),
      m_rucSujeto(subjectRuc)
{
    // A new receipt gets an empty row here, but the row is read only inside the isChanged branch
    // below.
    const ReceiptRow selected = chosen.value_or(ReceiptRow{});
    setObjectName(QStringLiteral("FrmDetAgePer"));
    setProperty(HelpContextProperty, helpcontext::PerceptionReceipt);
    setWindowTitle(Caption);
    buildWindow();
    guardFields();
    WaitCursor wait;
    // A sent declaration is only viewed: desActiva hides the voucher and accept commands and locks
    // date and amount.
    if (m_declaration.sent)
        desActiva();
    guarded(m_ctx.messages, [&] {
        CmbTipoCP->addItems(voucherTypeItems(m_ctx.db, false));
        // No type is selected until a loaded receipt or the user picks one.
        CmbTipoCP->setCurrentIndex(-1);
    });
    TxtNumRuc->setText(m_rucSujeto);

    if (isChanged()) {
        // The stored code is looked up as the start of an item's text, so a code with padding is
        // trimmed first.
        const int index = CmbTipoCP->findText(selected.tipCp.trimmed(), Qt::MatchStartsWith);
        if (!selected.tipCp.trimmed().isEmpty() && index >= 0) {
            CmbTipoCP->setCurrentIndex(index);
            // This runs before series and number are filled, because typeChosen clears the series
            // while it is still editable.
            typeChosen(false);
        }
        // It is assigned even when the code is not in the list, so a receipt keeps the key it was
        // stored under.
        m_tipoCP = selected.tipCp.trimmed(); // the stored type is part of the receipt's key
        // A stored type means a cash sale: index 1 is "Si", index 0 is "No".
        const bool cashSale = !selected.tipCp.trimmed().isEmpty();
        OptVentaCont[cashSale ? 1 : 0]->setChecked(true);
        cashSaleChosen(cashSale);
        TxtSerie->setText(selected.series);
        TxtNumero->setText(selected.number);
        MkeFecEmis->setText(selected.date);
        TxtMtoBase->setText(amountForDisplay(selected.amountCharged));
        // The amount is set first and its change recomputes the perception, so setting the stored
        // perception afterwards makes it the value shown.
        TxtPercepcion->setText(selected.perception);
        // Series, number, type and the cash-sale answer form the stored receipt's identity, so
        // they cannot change while editing.
        setFieldEnabled(TxtSerie, false);
        setFieldEnabled(TxtNumero, false);
        CmbTipoCP->setEnabled(false);
        OptVentaCont[0]->setEnabled(false);
        OptVentaCont[1]->setEnabled(false);
    } else {
        OptVentaCont[0]->setChecked(true);
        cashSaleChosen(false);
    }
    // For a cash sale m_tipoCP is already non-empty here, so the grid stays empty.
    guarded(m_ctx.messages, [this] { refreshVouchers(); });

    // This runs after loading, so for a period without cash sales it overrides a loaded answer and
    // forces "No".
    if (!m_declaration.key.period.hasCashSales()) {
        OptVentaCont[0]->setChecked(true);
        OptVentaCont[0]->setEnabled(false);
        OptVentaCont[1]->setEnabled(false);
        CmbTipoCP->setCurrentIndex(-1);
        CmbTipoCP->setEnabled(false);
    }
    m_cargando = false;
}

void FrmDetAgePer::buildWindow()
{
    FraComprobante = new QGroupBox(QStringLiteral("Comprobante de Percepción Emitido"), this);
    FraComprobante->setObjectName(QStringLiteral("FraComprobante"));
    TxtNumRuc = makeField(FraComprobante, "TxtNumRuc", 11, 11);
    TxtNumRuc->setReadOnly(true);
    TxtNumRuc->setFocusPolicy(Qt::NoFocus);
    setFieldGrey(TxtNumRuc, true);
    LblVentaCont =
        makeLabel(FraComprobante, "LblVentaCont",
                  QStringLiteral("La venta se ha realizado al contado y se ha utilizado el comprobante de "
                                 "pago como comprobante de percepción?"));
    LblVentaCont->setWordWrap(true);
    auto* options = new QWidget(FraComprobante);
    auto* optionsLayout = new QHBoxLayout(options);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    // "Si" is created first and placed left of "No", although it has index 1.
    OptVentaCont[1] = new QRadioButton(QStringLiteral("Si"), options);
    OptVentaCont[1]->setObjectName(QStringLiteral("OptVentaCont_1"));
    OptVentaCont[0] = new QRadioButton(QStringLiteral("No"), options);
    OptVentaCont[0]->setObjectName(QStringLiteral("OptVentaCont_0"));
    optionsLayout->addWidget(OptVentaCont[1]);
    optionsLayout->addWidget(OptVentaCont[0]);
    LblTipoCP = makeLabel(FraComprobante, "LblTipoCP", QStringLiteral("Tipo de Comprobante de pago :"));
    CmbTipoCP = new QComboBox(FraComprobante);
    CmbTipoCP->setObjectName(QStringLiteral("CmbTipoCP"));
    CmbTipoCP->setFixedWidth(fieldWidth(CmbTipoCP, 5));
    CmbTipoCP->view()->setMinimumWidth(fieldWidth(CmbTipoCP, 40));
    LblDesCP = makeLabel(FraComprobante, "LblDesCP", {});
    TxtSerie = makeField(FraComprobante, "TxtSerie", 4, 4);
    TxtNumero = makeField(FraComprobante, "TxtNumero", 8, 15);
    MkeFecEmis = makeDateField(FraComprobante, "MkeFecEmis");
    TxtMtoBase = makeField(FraComprobante, "TxtMtoBase", AmountDisplayLength, 15);
    TxtMtoBase->setAlignment(Qt::AlignRight);
    TxtPercepcion = makeField(FraComprobante, "TxtPercepcion", AmountDisplayLength, 15);
    TxtPercepcion->setAlignment(Qt::AlignRight);
    setFieldEnabled(TxtPercepcion, false);

    // Labels in columns 0, 2 and 4, fields beside them; the last column takes the spare width.
    auto* receipt = new QGridLayout(FraComprobante);
    receipt->addWidget(makeLabel(FraComprobante, "LblNumRuc", QStringLiteral("RUC :")), 0, 0);
    receipt->addWidget(TxtNumRuc, 0, 1, Qt::AlignLeft);
    receipt->addWidget(LblVentaCont, 1, 0, 1, 5);
    receipt->addWidget(options, 1, 5, Qt::AlignLeft);
    receipt->addWidget(LblTipoCP, 2, 0, 1, 2);
    auto* type = new QHBoxLayout;
    type->addWidget(CmbTipoCP);
    type->addWidget(LblDesCP, 1);
    receipt->addLayout(type, 2, 2, 1, 4);
    receipt->addWidget(makeLabel(FraComprobante, "LblSerie", QStringLiteral("Serie :")), 3, 0);
    receipt->addWidget(TxtSerie, 3, 1, Qt::AlignLeft);
    receipt->addWidget(makeLabel(FraComprobante, "LblNumero", QStringLiteral("Número :")), 3, 2);
    receipt->addWidget(TxtNumero, 3, 3, Qt::AlignLeft);
    receipt->addWidget(makeLabel(FraComprobante, "LblFecEmis", QStringLiteral("Fecha de emisión :")), 3, 4);
    receipt->addWidget(MkeFecEmis, 3, 5, Qt::AlignLeft);
    receipt->addWidget(makeLabel(FraComprobante, "LblMtoBase", QStringLiteral("Monto Cobrado :")), 4, 0);
    receipt->addWidget(TxtMtoBase, 4, 1, Qt::AlignLeft);
    receipt->addWidget(makeLabel(FraComprobante, "LblPercepcion", QStringLiteral("Percepción :")), 4, 2);
    receipt->addWidget(TxtPercepcion, 4, 3, Qt::AlignLeft);
    receipt->setColumnStretch(5, 1);

    FraDetalle = new QGroupBox(QStringLiteral("Detalle de comprobantes de pago involucrados"), this);
    FraDetalle->setObjectName(QStringLiteral("FraDetalle"));
    GrdDetPer =
        makeGrid(FraDetalle, QStringLiteral("GrdDetPer"),
                 {QStringLiteral("Tipo de Documento"), QStringLiteral("Serie"), QStringLiteral("Número"),
                  QStringLiteral("Fec. Emisión"), QStringLiteral("tip_doc_detcp"), QStringLiteral("Monto")});
    const int widths[] = {230, 60, 130, 90, 90, 120};
    for (int column = 0; column < 6; ++column)
        GrdDetPer->setColumnWidth(column, widths[column]);
    GrdDetPer->horizontalHeader()->setStretchLastSection(true);
    // The count starts at zero and is kept current by refreshVouchers.
    lblNumTrab = makeLabel(FraDetalle, "lblNumTrab", recordCount(0));
    const QString captions[] = {QStringLiteral("&Nuevo"), QStringLiteral("&Modificar"),
                                QStringLiteral("&Eliminar")};
    auto* commands = new QHBoxLayout;
    commands->addWidget(lblNumTrab);
    commands->addStretch();
    // Button index i is passed to voucherCommand: 0 adds, 1 modifies, 2 deletes a voucher.
    for (int i = 0; i < 3; ++i) {
        CmdOpciones1[i] = makeButton(FraDetalle, QStringLiteral("CmdOpciones1_%1").arg(i), captions[i]);
        commands->addWidget(CmdOpciones1[i]);
        // i is captured by value, so each button keeps its own index after the loop ends.
        connect(CmdOpciones1[i], &QPushButton::clicked, this,
                [this, i] { guarded(m_ctx.messages, [this, i] { voucherCommand(i); }); });
    }
    auto* vouchers = new QVBoxLayout(FraDetalle);
    vouchers->addWidget(GrdDetPer);
    vouchers->addLayout(commands);

    CmdOpciones[0] = makeButton(this, QStringLiteral("CmdOpciones_0"), QStringLiteral("&Aceptar"));
    CmdOpciones[1] = makeButton(this, QStringLiteral("CmdOpciones_1"), QStringLiteral("&Salir"));
    auto* closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(CmdOpciones[0]);
    closing->addWidget(CmdOpciones[1]);
    auto* window = new QVBoxLayout(this);
    window->addWidget(FraComprobante);
    window->addWidget(FraDetalle, 1);
    window->addLayout(closing);
    resize(820, 540);

    // A type picked from the open list is chosen for good and the focus moves on; typed codes
    // and arrow keys only move the choice, the focus stays in the list until Enter or Tab.
    connect(CmbTipoCP, &QComboBox::activated, this, [this] { typeChosen(true); });
    chooseByCode(CmbTipoCP, [this] { typeChosen(false); });
    // "Si" goes through cashSaleAnswered, which may have to delete vouchers; "No" only switches
    // the widgets.
    connect(OptVentaCont[1], &QRadioButton::clicked, this,
            [this] { guarded(m_ctx.messages, [this] { cashSaleAnswered(); }); });
    connect(OptVentaCont[0], &QRadioButton::clicked, this, [this] { cashSaleChosen(false); });
    connect(TxtMtoBase, &QLineEdit::textChanged, this, &FrmDetAgePer::amountChanged);
    // A double-click acts like the Modificar button.
    connect(GrdDetPer, &QAbstractItemView::doubleClicked, this,
            [this] { guarded(m_ctx.messages, [this] { voucherCommand(1); }); });
    connect(CmdOpciones[0], &QPushButton::clicked, this,
            [this] { guarded(m_ctx.messages, [this] { aceptar(); }); });
    // Salir, Escape and the close button all reach salir through reject.
    connect(CmdOpciones[1], &QPushButton::clicked, this, &FrmDetAgePer::reject);
}

void FrmDetAgePer::guardFields()
{
    guardEntry(CmbTipoCP, {});
    DocumentFieldHooks hooks;
    hooks.kind = DocumentKind::Receipt;
    // The hooks are lambdas evaluated when the rules run, so they see the type and answer chosen
    // at that moment.
    hooks.type = [this] { return typeCodeOf(CmbTipoCP->currentText()); };
    hooks.cashSale = [this] { return isCashSale(); };
    // Typing marks the receipt modified, which makes leaving ask before discarding.
    hooks.typed = [this] { m_modificado = true; };
    hooks.dateMarksChanged = true;
    hooks.dateLeft = [this] { guarded(m_ctx.messages, [this] { onDateLeft(); }); };
    guardDocumentFields(TxtSerie, TxtNumero, MkeFecEmis, TxtMtoBase, m_ctx.host, hooks);
}

bool FrmDetAgePer::isChanged() const
{
    return m_changed;
}

bool FrmDetAgePer::isCashSale() const
{
    return OptVentaCont[1]->isChecked();
}

void FrmDetAgePer::typeChosen(bool moveOn)
{
    const QString item = CmbTipoCP->currentText();
    LblDesCP->setText(typeDescriptionOf(item));
    // Once a type is chosen the receipt is a cash sale for good.
    OptVentaCont[0]->setEnabled(false);
    OptVentaCont[1]->setEnabled(false);
    const QString code = typeCodeOf(item);
    // For any code but "99", a number longer than eight characters is cleared rather than left for
    // setMaxLength to cut.
    if (code != QLatin1String("99") && TxtNumero->text().trimmed().size() > 8)
        TxtNumero->clear();
    TxtNumero->setMaxLength(numberLength(code));
    // A locked series is kept; an editable one is cleared so it is typed again for the new type.
    if (TxtSerie->isEnabled())
        TxtSerie->clear();
    // From here on m_tipoCP is non-empty, which makes refreshVouchers show no vouchers and makes
    // salir treat the receipt as a cash sale.
    m_tipoCP = code;
    if (moveOn)
        moveFocusOn(CmbTipoCP);
}

void FrmDetAgePer::cashSaleAnswered()
{
    // The vouchers entered so far belong to a receipt with vouchers; a cash sale has none, so
    // they go in the same step, or the answer stays "No".
    if (!m_vouchers.isEmpty()) {
        if (!m_ctx.messages.ask(VouchersGoQuestion, Caption, MsgAnswer::No)) {
            OptVentaCont[0]->setChecked(true);
            return;
        }
        deleteReceiptVouchers(m_ctx.db, receiptKey());
        refreshVouchers();
        // Deleted vouchers count as a change, so leaving without saving asks first.
        m_modificado = true;
    }
    cashSaleChosen(true);
}

void FrmDetAgePer::cashSaleChosen(bool cashSale)
{
    // Only enabling changes here: answering "No" neither clears the chosen type nor m_tipoCP.
    LblTipoCP->setEnabled(cashSale);
    CmbTipoCP->setEnabled(cashSale);
    LblDesCP->setEnabled(cashSale);
    FraDetalle->setEnabled(!cashSale);
}

void FrmDetAgePer::amountChanged()
{
    // Recomputed on every change of the amount, including programmatic ones such as the load in
    // the constructor.
    TxtPercepcion->setText(perceptionText(TxtMtoBase->text(), m_declaration.rate));
}

void FrmDetAgePer::refreshVouchers()
{
    // Vouchers are read only while no type is chosen; a cash sale shows an empty grid.
    m_vouchers = m_tipoCP.isEmpty() ? receiptVouchers(m_ctx.db, receiptKey()) : QList<VoucherRow>();
    QList<QStringList> shown;
    for (const VoucherRow& row : m_vouchers)
        shown.append({row.typeDescription, row.series, row.number, row.date, row.typeCode,
                      voucherAmountShown(row.amount)});
    setGridRows(GrdDetPer, shown, {5});
    lblNumTrab->setText(recordCount(m_vouchers.size()));
}

void FrmDetAgePer::desActiva()
{
    setFieldEnabled(MkeFecEmis, false);
    setFieldEnabled(TxtMtoBase, false);
    for (QPushButton* command : CmdOpciones1)
        command->hide();
    CmdOpciones[0]->hide();
}

ReceiptKey FrmDetAgePer::receiptKey() const
{
    // TxtNumRuc holds the subject RUC set in the constructor, so the key matches the one the
    // subject window uses.
    return {TxtNumRuc->text(), TxtSerie->text(), TxtNumero->text()};
}

DocumentEntry FrmDetAgePer::document() const
{
    DocumentEntry document;
    document.cashSale = isCashSale();
    // A receipt with vouchers is checked with an empty type even if the list still shows one.
    document.type = document.cashSale ? typeCodeOf(CmbTipoCP->currentText()) : QString();
    document.series = TxtSerie->text();
    document.number = TxtNumero->text();
    document.date = MkeFecEmis->displayText();
    document.amount = TxtMtoBase->text();
    return document;
}

ReceiptEntry FrmDetAgePer::entry() const
{
    // m_tipoCP is used rather than the list text, so a loaded code missing from the list is
    // written back unchanged.
    return {m_rucSujeto,        TxtSerie->text(),      TxtNumero->text(), m_tipoCP, MkeFecEmis->displayText(),
            TxtMtoBase->text(), TxtPercepcion->text(), m_declaration.rate};
}

DocumentFields FrmDetAgePer::fields() const
{
    return {CmbTipoCP, TxtSerie, TxtNumero, MkeFecEmis, TxtMtoBase};
}

bool FrmDetAgePer::validaGrabar()
{
    // Only the first failing rule is shown, and the focus moves to the field that rule names.
    const RuleResult failed = checkReceipt(document(), m_declaration.key.period.stored(), m_ctx.host);
    if (failed)
        showFailure(m_ctx, Caption, *failed, fields().of(failed->focus));
    return !failed;
}

void FrmDetAgePer::onDateLeft()
{
    const QString date = MkeFecEmis->displayText();
    // A date still containing '_' is incomplete and is not checked until fully typed.
    if (date.contains(u'_'))
        return;
    if (const RuleResult failed = ValidaFecha(date, m_declaration.key.period.stored()))
        showFailure(m_ctx, Caption, *failed, fields().of(failed->focus));
}

void FrmDetAgePer::voucherCommand(int index)
{
    // This is set before any check, so even a refused or cancelled command counts as a change when
    // leaving.
    m_modificado = true;
    const int row = currentGridRow(GrdDetPer);
    switch (index) {
    case 0:
        if (!validaGrabar())
            return;
        // A new receipt whose key is already stored is refused before any voucher can be attached
        // to it.
        if (!isChanged() &&
            receiptExists(m_ctx.db, m_rucSujeto, TxtSerie->text(), TxtNumero->text(), m_tipoCP)) {
            showError(m_ctx, Caption, AlreadyEntered);
            return;
        }
        openVoucher(std::nullopt);
        // Vouchers may now be stored under this series and number: they can no longer change.
        setFieldEnabled(TxtSerie, false);
        setFieldEnabled(TxtNumero, false);
        break;
    case 1:
        if (row < 0 || !validaGrabar())
            return;
        // Grid rows are built from m_vouchers in the same order, so the row index selects the
        // matching voucher.
        openVoucher(m_vouchers.at(row));
        break;
    case 2: {
        // The delete question defaults to No.
        if (row < 0 || !m_ctx.messages.ask(DeleteQuestion, Caption, MsgAnswer::No))
            return;
        const VoucherRow& voucher = m_vouchers.at(row);
        deleteVoucher(m_ctx.db, receiptKey(), voucher.typeCode, voucher.series, voucher.number);
        refreshVouchers();
        break;
    }
    }
}

void FrmDetAgePer::openVoucher(const std::optional<VoucherRow>& chosen)
{
    // The voucher window is modal; the grid is reloaded afterwards because it may have added,
    // changed or removed rows.
    frmPerDet voucher(m_ctx, m_declaration, receiptKey(), chosen, this);
    m_ctx.opener.openModal(voucher);
    refreshVouchers();
}

bool FrmDetAgePer::aceptar()
{
    if (!validaGrabar())
        return false;
    // A receipt that is not a cash sale needs at least one voucher.
    if (!isCashSale() && m_vouchers.isEmpty()) {
        showError(m_ctx, Caption, NoVouchersEntered);
        return false;
    }
    // A chosen receipt is rewritten and a new one added; AlreadyExists is reported as already
    // entered and any other failure as not storable.
    const SaveOutcome saved = isChanged() ? rewriteReceipt(m_ctx.db, entry()) : addReceipt(m_ctx.db, entry());
    if (saved != SaveOutcome::Saved) {
        showError(m_ctx, Caption, saved == SaveOutcome::AlreadyExists ? AlreadyEntered : NotStorableMessage);
        return false;
    }
    // The receipt stays stored; the notice only asks for the voucher that is missing.
    if (!m_vouchers.isEmpty() && onlyCreditNotes(m_ctx.db, receiptKey()))
        m_ctx.messages.inform(
            QStringLiteral("Debe ingresar algún comprobante de pago diferente a nota de crédito."), Caption,
            MsgIcon::Information);
    accept();
    return true;
}

void FrmDetAgePer::reject()
{
    guarded(m_ctx.messages, [this] { salir(); });
}

void FrmDetAgePer::salir()
{
    // A sent declaration or an untouched receipt leaves directly, with nothing saved or deleted.
    if (m_declaration.sent || !m_modificado) {
        QDialog::reject();
        return;
    }
    // The cash-sale state here comes from the chosen type, not from the radio buttons.
    const bool cashSale = !m_tipoCP.isEmpty();
    const auto stored = [this] {
        return receiptExists(m_ctx.db, TxtNumRuc->text(), TxtSerie->text(), TxtNumero->text(), m_tipoCP);
    };
    // Yes saves (a save that is refused keeps the window open with what was typed); Cancel
    // stays with everything entered.
    const auto saveFirst = [this] {
        // No returns false so leaving goes on; Yes and Cancel both keep salir from closing the
        // window itself.
        switch (m_ctx.messages.askBeforeLeaving(ModifiedQuestion, Caption)) {
        case MsgAnswer::Yes:
            aceptar();
            return true;
        case MsgAnswer::No:
            return false;
        default:
            return true;
        }
    };
    // Example: a new receipt with no vouchers and no type is not stored, so after the question its
    // row is deleted and the window closes; with a type, the user is offered to save it.
    if (m_vouchers.isEmpty()) {
        if (isChanged() || !stored()) {
            if (cashSale) {
                if (saveFirst())
                    return;
            } else {
                if (!m_ctx.messages.ask(NoReceiptsQuestion, Caption))
                    return;
                deleteReceiptRow(m_ctx.db, TxtNumRuc->text(), TxtSerie->text(), TxtNumero->text(), m_tipoCP);
            }
        }
    } else if (saveFirst()) {
        return;
    }
    // Vouchers never outlive their receipt.
    if (!cashSale && !stored())
        deleteReceiptVouchers(m_ctx.db, receiptKey());
    QDialog::reject();
}
