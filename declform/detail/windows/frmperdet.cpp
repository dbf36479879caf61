/*
 * Edits one payment voucher of a perception receipt in a dialog: a type combo with its
 * description, series, number, issue date and total value. The constructor builds and guards the
 * widgets, loads the types and, when a voucher is given, fills the fields and locks its key.
 * Accept validates through the document rules, then adds or rewrites the row. A new voucher clears
 * the form for the next one, and an edited one closes the dialog. Every way out passes through
 * salir, which offers to save typed changes first.
 */
#include "frmperdet.h"

#include "detailwidgets.h"
#include "documentrules.h"
#include "documenttypes.h"
#include "fieldrules.h"
#include "helpcontext.h"
#include "messages.h"
#include "voucherstore.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Maximum length of the total value field for every type except a credit note; typeChosen switches
// between the two lengths.
constexpr int AmountLength = 18;
constexpr int CreditNoteAmountLength = 17; // one character less: the amount is stored with its minus sign
} // namespace

// m_changed is true exactly when a voucher was chosen, so isChanged() tells edit mode from entry
// of new vouchers for the dialog's whole life.
frmPerDet::frmPerDet(const AppContext& ctx, const EditedDeclaration& declaration, const ReceiptKey& receipt,
                     const std::optional<VoucherRow>& chosen, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_declaration(declaration), m_changed(chosen.has_value()),
      m_receipt(receipt)
{
    // A default-constructed row when none was chosen; its fields are read only when isChanged()
    // holds.
    const VoucherRow selected = chosen.value_or(VoucherRow{});
    setObjectName(QStringLiteral("frmPerDet"));
    setProperty(HelpContextProperty, helpcontext::PaymentVoucher);
    setWindowTitle(Caption);
    buildWindow();
    guardFields();
    WaitCursor wait;
    // The type list is loaded while the wait cursor is shown, and it leaves the combo with no
    // current item.
    guarded(m_ctx.messages, [this] { cargaTipoDoc(); });
    if (isChanged()) {
        // Items are matched by their starting text, so the stored type code finds the item that
        // begins with it. typeChosen runs before the fields are filled because it can clear the
        // number and, for a credit note, the amount, and it sets their maximum lengths.
        const int index = CmbTipoDoc->findText(selected.typeCode, Qt::MatchStartsWith);
        if (index >= 0) {
            CmbTipoDoc->setCurrentIndex(index);
            typeChosen(false);
        }
        TxtSerie->setText(selected.series);
        TxtNumero->setText(selected.number);
        MkeFecEmis->setText(selected.date);
        TxtMtoDet->setText(voucherAmountForEditing(selected.typeCode, selected.amount));
        // The voucher's key cannot change.
        setFieldEnabled(CmbTipoDoc, false);
        setFieldEnabled(TxtSerie, false);
        setFieldEnabled(TxtNumero, false);
    }
    // From here on, a date check made on leaving the date field no longer runs as already
    // accepted.
    m_cargando = false;
}

void frmPerDet::buildWindow()
{
    CmbTipoDoc = new QComboBox(this);
    CmbTipoDoc->setObjectName(QStringLiteral("CmbTipoDoc"));
    // The closed combo is sized by fieldWidth for 5 while its open list gets 40, so the list is
    // wider than the box; the description of the current item goes to LblDesDoc.
    CmbTipoDoc->setFixedWidth(fieldWidth(CmbTipoDoc, 5));
    CmbTipoDoc->view()->setMinimumWidth(fieldWidth(CmbTipoDoc, 40));
    LblDesDoc = makeLabel(this, "LblDesDoc", {});
    TxtSerie = makeField(this, "TxtSerie", 4, 4);
    TxtNumero = makeField(this, "TxtNumero", 8, 15);
    MkeFecEmis = makeDateField(this, "MkeFecEmis");
    TxtMtoDet = makeField(this, "TxtMtoDet", AmountLength, 15);
    TxtMtoDet->setAlignment(Qt::AlignRight);

    auto* grid = new QGridLayout;
    grid->addWidget(makeLabel(this, "LblTipoDoc", QStringLiteral("Tipo de doc. :")), 0, 0);
    auto* type = new QHBoxLayout;
    type->addWidget(CmbTipoDoc);
    type->addWidget(LblDesDoc, 1);
    grid->addLayout(type, 0, 1, 1, 3);
    grid->addWidget(makeLabel(this, "LblSerie", QStringLiteral("Serie :")), 1, 0);
    grid->addWidget(TxtSerie, 1, 1, Qt::AlignLeft);
    grid->addWidget(makeLabel(this, "LblNumero", QStringLiteral("Nro. documento :")), 1, 2);
    grid->addWidget(TxtNumero, 1, 3, Qt::AlignLeft);
    grid->addWidget(makeLabel(this, "LblFecEmis", QStringLiteral("Fecha de emisión:")), 2, 0);
    grid->addWidget(MkeFecEmis, 2, 1, 1, 3, Qt::AlignLeft);
    grid->setColumnStretch(4, 1);
    auto* amount = new QHBoxLayout;
    amount->addWidget(makeLabel(this, "LblMtoDet", QStringLiteral("Valor Total del Comprobante de Pago :")));
    amount->addWidget(TxtMtoDet);
    amount->addStretch();

    CmdOpciones[0] = makeButton(this, QStringLiteral("CmdOpciones_0"), QStringLiteral("&Aceptar"));
    CmdOpciones[1] = makeButton(this, QStringLiteral("CmdOpciones_1"), QStringLiteral("&Salir"));
    auto* closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(CmdOpciones[0]);
    closing->addWidget(CmdOpciones[1]);
    auto* window = new QVBoxLayout(this);
    window->addLayout(grid);
    window->addLayout(amount);
    window->addStretch();
    window->addLayout(closing);
    resize(520, 200);

    // A type picked from the open list is chosen for good and the focus moves on; typed codes
    // and arrow keys only move the choice, the focus stays in the list until Enter or Tab.
    connect(CmbTipoDoc, &QComboBox::activated, this, [this] { typeChosen(true); });
    chooseByCode(CmbTipoDoc, [this] { typeChosen(false); });
    connect(CmdOpciones[0], &QPushButton::clicked, this,
            [this] { guarded(m_ctx.messages, [this] { aceptar(); }); });
    connect(CmdOpciones[1], &QPushButton::clicked, this, &frmPerDet::reject);
}

void frmPerDet::guardFields()
{
    guardEntry(CmbTipoDoc, {});
    // The hooks let the shared field guards read the current type code, mark any typing as a
    // modification for salir, and check the date when the date field is left.
    DocumentFieldHooks hooks;
    hooks.kind = DocumentKind::Voucher;
    hooks.type = [this] { return typeCode(); };
    hooks.typed = [this] { m_modificado = true; };
    hooks.dateLeft = [this] { guarded(m_ctx.messages, [this] { onDateLeft(); }); };
    guardDocumentFields(TxtSerie, TxtNumero, MkeFecEmis, TxtMtoDet, m_ctx.host, hooks);
}

bool frmPerDet::isChanged() const
{
    return m_changed;
}

QString frmPerDet::typeCode() const
{
    return typeCodeOf(CmbTipoDoc->currentText());
}

void frmPerDet::cargaTipoDoc()
{
    CmbTipoDoc->clear();
    CmbTipoDoc->addItems(voucherTypeItems(m_ctx.db, true));
    // No item is current after loading, so a type must be picked; in edit mode the constructor
    // selects it afterwards.
    CmbTipoDoc->setCurrentIndex(-1);
}

void frmPerDet::typeChosen(bool moveOn)
{
    LblDesDoc->setText(typeDescriptionOf(CmbTipoDoc->currentText()));
    const QString code = typeCode();
    // Except for type "99", a number of more than 8 non-blank characters is cleared before
    // numberLength sets the new limit. For example, 12 digits typed under "99" leave the number
    // empty once another type is chosen.
    if (code != QLatin1String("99") && TxtNumero->text().trimmed().size() > 8)
        TxtNumero->clear();
    TxtNumero->setMaxLength(numberLength(code));
    // Choosing a credit note empties the amount and gives it the shorter limit; any other type
    // restores 18 characters without clearing.
    if (code == CreditNoteType) {
        TxtMtoDet->clear();
        TxtMtoDet->setMaxLength(CreditNoteAmountLength);
    } else {
        TxtMtoDet->setMaxLength(AmountLength);
    }
    if (moveOn)
        moveFocusOn(CmbTipoDoc);
}

void frmPerDet::limpiaCampos()
{
    // Reloading the types sets the current index to -1, which emits no activation, so the
    // description label is cleared by hand below. The focus returns to the type for the next
    // voucher.
    cargaTipoDoc();
    LblDesDoc->clear();
    TxtSerie->clear();
    TxtNumero->clear();
    TxtMtoDet->clear();
    MkeFecEmis->clear();
    CmbTipoDoc->setFocus();
}

DocumentFields frmPerDet::fields() const
{
    return {CmbTipoDoc, TxtSerie, TxtNumero, MkeFecEmis, TxtMtoDet};
}

// These are the values the voucher rules check; entry() carries the same values plus the receipt
// key for storage. The date is the field's display text.
DocumentEntry frmPerDet::document() const
{
    DocumentEntry document;
    document.type = typeCode();
    document.series = TxtSerie->text();
    document.number = TxtNumero->text();
    document.date = MkeFecEmis->displayText();
    document.amount = TxtMtoDet->text();
    return document;
}

VoucherEntry frmPerDet::entry() const
{
    return {m_receipt,        typeCode(), TxtSerie->text(), TxtNumero->text(), MkeFecEmis->displayText(),
            TxtMtoDet->text()};
}

bool frmPerDet::validaGrabar()
{
    // The check gets the stored period of the declaration being edited. A failure is shown with
    // the focus sent to the widget that the result names through fields().
    const RuleResult failed = confirmed(m_ctx.messages, Caption, [this](bool accepted) {
        return checkVoucher(document(), m_declaration.key.period.stored(), m_ctx.host, accepted);
    });
    if (failed)
        showFailure(m_ctx, Caption, *failed, fields().of(failed->focus));
    return !failed;
}

void frmPerDet::onDateLeft()
{
    const QString date = MkeFecEmis->displayText();
    // A date that still holds '_' is not checked; only a date without it goes to
    // ValidaFechaOrigen.
    if (date.contains(u'_'))
        return;
    const RuleResult failed = confirmed(m_ctx.messages, Caption, [&](bool accepted) {
        // m_cargando is true while the constructor runs, so a date check made then counts as
        // accepted.
        return ValidaFechaOrigen(date, m_declaration.key.period.stored(), accepted || m_cargando);
    });
    if (failed)
        showFailure(m_ctx, Caption, *failed, fields().of(failed->focus));
}

bool frmPerDet::aceptar()
{
    if (!validaGrabar())
        return false;
    // Edit mode rewrites the chosen voucher and entry mode adds one. A key already stored gets
    // AlreadyEntered, and any other failed outcome gets NotStorableMessage; in both cases the form
    // keeps what was typed.
    const SaveOutcome saved = isChanged() ? rewriteVoucher(m_ctx.db, entry()) : addVoucher(m_ctx.db, entry());
    if (saved != SaveOutcome::Saved) {
        showError(m_ctx, Caption, saved == SaveOutcome::AlreadyExists ? AlreadyEntered : NotStorableMessage);
        return false;
    }
    m_ctx.messages.inform(QStringLiteral("La información se grabó satisfactoriamente"), Caption,
                          MsgIcon::Information);
    if (isChanged()) {
        accept();
    } else {
        // Ready for the next voucher of the same receipt.
        limpiaCampos();
        // The cleared fields hold no unsaved typing, so salir will not ask again.
        m_modificado = false;
    }
    return true;
}

void frmPerDet::reject()
{
    // Every close goes through salir, run under guarded with the messages object.
    guarded(m_ctx.messages, [this] { salir(); });
}

void frmPerDet::salir()
{
    if (m_modificado) {
        // Yes saves first. A failed save keeps the dialog open. In edit mode a successful save has
        // already closed it through accept(), so QDialog::reject must not run; in entry mode the
        // dialog then closes. No closes without saving.
        const MsgAnswer answer = m_ctx.messages.askBeforeLeaving(ModifiedQuestion, Caption);
        if (answer == MsgAnswer::Cancel)
            return; // stays with everything entered
        // A refused save keeps the window open with what was typed.
        if (answer == MsgAnswer::Yes && (!aceptar() || isChanged()))
            return;
    }
    QDialog::reject();
}
