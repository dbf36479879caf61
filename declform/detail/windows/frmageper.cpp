/*
 * Runs the dialog for one subject of perception. It shows the subject's identity fields and lists
 * the receipts stored under its RUC, with their perception total. A new subject is one opened
 * without a chosen row; its RUC stays editable until its first receipt is opened. rucChanged
 * switches between the company and person layouts as the RUC is typed. refresh reloads m_rows, the
 * grid and the totals from the database after each receipt change, and entry() packs what the
 * window holds for subjectstore. Leaving goes through reject and salir, which save, rewrite the
 * totals, delete the subject or discard its detail depending on the subject's state and the user's
 * answers.
 */
#include "frmageper.h"

#include "columnfooter.h"
#include "detailwidgets.h"
#include "frmdetageper.h"
#include "helpcontext.h"
#include "hostutilities.h"
#include "messages.h"
#include "receiptstore.h"
#include "subjectrules.h"
#include "subjectstore.h"
#include "vbformat.h"
#include "windowopener.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

// m_selected falls back to an empty SubjectRow for a new subject. Its names are read only when the
// subject is not new.
FrmAgePer::FrmAgePer(const AppContext& ctx, const EditedDeclaration& declaration,
                     const std::optional<SubjectRow>& chosen, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_declaration(declaration), m_newSubject(!chosen),
      m_selected(chosen.value_or(SubjectRow{}))
{
    setObjectName(QStringLiteral("FrmAgePer"));
    setProperty(HelpContextProperty, helpcontext::Subject);
    setWindowTitle(Caption);
    buildWindow();
    // A sent declaration can only be viewed, so desActiva removes the editing commands before the
    // RUC is set.
    if (m_declaration.sent)
        desActiva();

    // The connection is made before the RUC text is set, so an existing subject's RUC triggers
    // rucChanged. That picks its layout and fills its names.
    connect(TxtNumRuc, &QLineEdit::textChanged, this, &FrmAgePer::rucChanged);
    // The company layout is the starting one until the RUC says otherwise.
    companyLayout();
    if (isNewSubject()) {
        setFieldEnabled(TxtNumRuc, true);
    } else {
        setFieldEnabled(TxtNumRuc, false);
        TxtNumRuc->setText(m_selected.ruc.trimmed());
    }
    guarded(m_ctx.messages, [this] { refresh(); });
}

void FrmAgePer::buildWindow()
{
    FraCliente = new QGroupBox(QStringLiteral("Datos del Cliente"), this);
    FraCliente->setObjectName(QStringLiteral("FraCliente"));
    Label2 = makeLabel(FraCliente, "Label2", QStringLiteral("RUC :"));
    Label1 = makeLabel(FraCliente, "Label1", QStringLiteral("Ap. Paterno :"));
    Label3 = makeLabel(FraCliente, "Label3", QStringLiteral("Ap. Materno :"));
    Label4 = makeLabel(FraCliente, "Label4", QStringLiteral("Razón Social :"));
    TxtNumRuc = makeField(FraCliente, "TxtNumRuc", 11, 11);
    TxtApePat = makeField(FraCliente, "TxtApePat", 20, 20);
    TxtApeMat = makeField(FraCliente, "TxtApeMat", 20, 20);
    TxtNombres = makeField(FraCliente, "TxtNombres", 40, 40);
    auto* identity = new QGridLayout(FraCliente);
    const QList<std::pair<QLabel*, QLineEdit*>> rows = {
        {Label2, TxtNumRuc}, {Label1, TxtApePat}, {Label3, TxtApeMat}, {Label4, TxtNombres}};
    for (int row = 0; row < rows.size(); ++row) {
        identity->addWidget(rows[row].first, row, 0);
        identity->addWidget(rows[row].second, row, 1, Qt::AlignLeft);
    }
    identity->setColumnStretch(2, 1);

    FraComprobantes = new QGroupBox(QStringLiteral("Comprobantes de Percepción emitidos"), this);
    FraComprobantes->setObjectName(QStringLiteral("FraComprobantes"));
    GrdPer = makeGrid(FraComprobantes, QStringLiteral("GrdPer"),
                      {QStringLiteral("\nSerie\nComprobante"), QStringLiteral("\nNúmero\nComprobante"),
                       QStringLiteral("Fecha\nde emisión\nComprobante"), QStringLiteral("Monto\nCobrado"),
                       QStringLiteral("Percepción"), QStringLiteral("Tip_cp"), QStringLiteral("Des_CDP")});
    // The seven widths match the seven headers, in the same order.
    const int widths[] = {90, 90, 100, 120, 110, 60, 180};
    for (int column = 0; column < 7; ++column)
        GrdPer->setColumnWidth(column, widths[column]);
    GrdPer->horizontalHeader()->setStretchLastSection(true);
    // The hidden field holds the formatted base total, which entry() passes as totalBase.
    TxtBase = new QLineEdit(FraComprobantes);
    TxtBase->setObjectName(QStringLiteral("TxtBase"));
    TxtBase->hide();
    Label5 = makeLabel(FraComprobantes, "Label5", QStringLiteral("Total Percepción :"));
    // The field can neither be edited nor reached with Tab; it only shows the perception total
    // written by refresh.
    TxtPercepcion = makeField(FraComprobantes, "TxtPercepcion", 32767, 18);
    TxtPercepcion->setReadOnly(true);
    TxtPercepcion->setFocusPolicy(Qt::NoFocus);
    TxtPercepcion->setAlignment(Qt::AlignRight);
    setFieldGrey(TxtPercepcion, true);
    lblNumTrab = makeLabel(FraComprobantes, "lblNumTrab", recordCount(0));
    const QString captions[] = {QStringLiteral("&Nuevo"), QStringLiteral("&Modificar"),
                                QStringLiteral("&Eliminar")};
    auto* commands = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        CmdOpciones[i] = makeButton(FraComprobantes, QStringLiteral("CmdOpciones_%1").arg(i), captions[i]);
        commands->addWidget(CmdOpciones[i]);
    }
    commands->addStretch();
    // The total stands under the column it adds up.
    auto* totals = new ColumnFooter(GrdPer, FraComprobantes);
    totals->setCaption(Label5);
    // Column 4 is the perception column, whose total this field shows.
    totals->place(4, TxtPercepcion);
    auto* count = new QHBoxLayout;
    count->addWidget(lblNumTrab);
    count->addStretch();
    auto* receipts = new QVBoxLayout(FraComprobantes);
    receipts->addWidget(GrdPer);
    receipts->addWidget(totals);
    receipts->addLayout(count);
    receipts->addLayout(commands);

    CmdAceptar = makeButton(this, QStringLiteral("CmdAceptar"), QStringLiteral("&Aceptar"));
    CmdSalir = makeButton(this, QStringLiteral("CmdSalir"), QStringLiteral("&Salir"));
    auto* closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(CmdAceptar);
    closing->addWidget(CmdSalir);
    auto* window = new QVBoxLayout(this);
    window->addWidget(FraCliente);
    window->addWidget(FraComprobantes, 1);
    window->addLayout(closing);
    resize(860, 520);

    const HostUtilities& host = m_ctx.host;
    // Every accepted key in the RUC or name fields marks the window modified, which salir uses to
    // ask about saving.
    const auto typed = [this] { m_modificado = true; };
    EntryRules ruc;
    ruc.keyFilter = [&host](int key) { return host.FiltraNumero(key, 0); };
    ruc.accepts = numberTextAccepted;
    ruc.changed = typed;
    guardEntry(TxtNumRuc, ruc);
    EntryRules names;
    names.keyFilter = [&host](int key) { return nameKey(key, host); };
    names.accepts = nameTextAccepted;
    names.changed = typed;
    for (QLineEdit* name : {TxtApePat, TxtApeMat, TxtNombres})
        guardEntry(name, names);

    connect(CmdOpciones[0], &QPushButton::clicked, this,
            [this] { guarded(m_ctx.messages, [this] { nuevo(); }); });
    connect(CmdOpciones[1], &QPushButton::clicked, this,
            [this] { guarded(m_ctx.messages, [this] { modificar(); }); });
    connect(CmdOpciones[2], &QPushButton::clicked, this,
            [this] { guarded(m_ctx.messages, [this] { eliminar(); }); });
    connect(GrdPer, &QTableView::doubleClicked, this,
            [this] { guarded(m_ctx.messages, [this] { modificar(); }); });
    connect(CmdAceptar, &QPushButton::clicked, this,
            [this] { guarded(m_ctx.messages, [this] { aceptar(); }); });
    // Salir goes through the overridden reject, so it behaves like Esc or closing the window.
    connect(CmdSalir, &QPushButton::clicked, this, &FrmAgePer::reject);
}

bool FrmAgePer::isNewSubject() const
{
    return m_newSubject;
}

void FrmAgePer::companyLayout()
{
    Label4->setText(QStringLiteral("Razón Social :"));
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(TxtApePat), static_cast<QWidget*>(TxtApeMat)})
        w->hide();
    TxtNombres->setMaxLength(40);
    TxtNombres->setFixedWidth(fieldWidth(TxtNombres, 40));
}

void FrmAgePer::personLayout()
{
    Label4->setText(QStringLiteral("Nombres :"));
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(TxtApePat), static_cast<QWidget*>(TxtApeMat)})
        w->show();
    TxtNombres->setMaxLength(20);
    TxtNombres->setFixedWidth(fieldWidth(TxtNombres, 20));
}

// A text starting with "20" gives the company layout, and any other text longer than one character
// gives the person layout. So "2" leaves the layout as it was, while "10" switches to the person
// layout. For an existing subject, the matching stored names are filled in again.
void FrmAgePer::rucChanged(const QString& text)
{
    if (isCompany(text)) {
        companyLayout();
        if (!isNewSubject())
            TxtNombres->setText(m_selected.razon);
    } else if (text.size() > 1) {
        personLayout();
        if (!isNewSubject()) {
            TxtApePat->setText(m_selected.apePat);
            TxtApeMat->setText(m_selected.apeMat);
            TxtNombres->setText(m_selected.nombres);
        }
    }
    // The RUC is checked only once all 11 digits are typed. Every failing warning is shown in
    // turn, and each one returns the focus to the RUC when it can still be edited.
    if (text.size() != 11)
        return;
    guarded(m_ctx.messages, [&] {
        const QStringList warnings =
            rucWarnings(m_ctx.db, text, m_declaration.key.ruc, isNewSubject(), m_ctx.host);
        for (const QString& warning : warnings) {
            showError(m_ctx, Caption, warning);
            if (TxtNumRuc->isEnabled())
                TxtNumRuc->setFocus();
        }
    });
}

void FrmAgePer::refresh()
{
    // The grid and both totals are re-read from the database for the RUC in the field. Columns 3
    // and 4, the amounts, are right-aligned.
    WaitCursor wait;
    const QString ruc = TxtNumRuc->text();
    m_rows = subjectReceipts(m_ctx.db, ruc);
    QList<QStringList> shown;
    const QString amountPattern = QStringLiteral("###,###,###,##0.#0");
    for (const ReceiptRow& row : m_rows)
        shown.append({row.series, row.number, row.date, Format(row.amountCharged, amountPattern),
                      Format(row.perception, amountPattern), row.tipCp, row.desCdp});
    setGridRows(GrdPer, shown, {3, 4});
    lblNumTrab->setText(recordCount(m_rows.size()));
    const SubjectTotals totals = subjectTotals(m_ctx.db, ruc);
    TxtBase->setText(totalText(totals.base, TotalBasePattern));
    TxtPercepcion->setText(totalText(totals.perception, TotalPerceptionPattern));
}

// The Modificar button stays, labelled Detalle, so the receipts of a sent declaration can still be
// opened.
void FrmAgePer::desActiva()
{
    for (QLineEdit* name : {TxtApePat, TxtApeMat, TxtNombres})
        setFieldEnabled(name, false);
    CmdOpciones[0]->hide();
    CmdOpciones[2]->hide();
    CmdAceptar->hide();
    CmdOpciones[1]->setText(QStringLiteral("&Detalle"));
}

bool FrmAgePer::identityOk(bool withNames)
{
    const SubjectIdentity identity{TxtNumRuc->text(), TxtApePat->text(), TxtApeMat->text(),
                                   TxtNombres->text()};
    const auto failure = checkSubjectIdentity(identity, m_declaration.key.ruc, withNames, m_ctx.host);
    if (!failure)
        return true;
    showError(m_ctx, Caption, failure->message);
    // The array follows the order of SubjectField, so the enum's value indexes the field to focus.
    QLineEdit* fields[] = {TxtNumRuc, TxtApePat, TxtApeMat, TxtNombres};
    QLineEdit* focus = fields[int(failure->focus)];
    if (focus->isEnabled())
        focus->setFocus();
    return false;
}

void FrmAgePer::nuevo()
{
    if (!identityOk(true))
        return;
    // Only a new subject can clash with a RUC already stored; an existing subject's RUC is its own
    // row.
    if (isNewSubject() && subjectExists(m_ctx.db, TxtNumRuc->text())) {
        showError(m_ctx, Caption, RucAlreadyEntered);
        if (TxtNumRuc->isEnabled())
            TxtNumRuc->setFocus();
        return;
    }
    openReceipt(std::nullopt);
    // Receipts may now be stored under this RUC: it can no longer change.
    setFieldEnabled(TxtNumRuc, false);
    m_modificado = true;
}

void FrmAgePer::modificar()
{
    const int row = currentGridRow(GrdPer);
    if (row < 0)
        return;
    // Opening an existing receipt checks only the RUC, not the names.
    if (!identityOk(false))
        return;
    openReceipt(m_rows.at(row));
    m_modificado = true;
}

void FrmAgePer::eliminar()
{
    const int row = currentGridRow(GrdPer);
    if (row < 0)
        return;
    // The question's default answer is No.
    if (!m_ctx.messages.ask(DeleteQuestion, Caption, MsgAnswer::No))
        return;
    const ReceiptRow& receipt = m_rows.at(row);
    deleteReceipt(m_ctx.db, TxtNumRuc->text(), receipt.series, receipt.number, receipt.tipCp);
    refresh();
}

void FrmAgePer::openReceipt(const std::optional<ReceiptRow>& chosen)
{
    // The receipt window runs modally and stores its changes in the database itself. The refresh
    // afterwards brings the grid and totals up to date.
    FrmDetAgePer receipt(m_ctx, m_declaration, TxtNumRuc->text(), chosen, this);
    m_ctx.opener.openModal(receipt);
    refresh();
}

SubjectEntry FrmAgePer::entry() const
{
    // The values follow SubjectEntry's field order. The receipt count is the number of rows in the
    // last refresh.
    return {TxtNumRuc->text(),  TxtNombres->text(), TxtApePat->text(),    TxtApeMat->text(),
            int(m_rows.size()), TxtBase->text(),    TxtPercepcion->text()};
}

bool FrmAgePer::aceptar()
{
    if (!identityOk(true))
        return false;
    // A subject is stored only with at least one receipt in the list.
    if (m_rows.isEmpty()) {
        showError(m_ctx, Caption, NoVouchersEntered);
        return false;
    }
    if (isNewSubject()) {
        // A clash found by addSubject itself refuses the save and keeps the window open with what
        // was typed.
        if (addSubject(m_ctx.db, entry()) == SaveOutcome::AlreadyExists) {
            showError(m_ctx, Caption, RucAlreadyEntered);
            if (TxtNumRuc->isEnabled())
                TxtNumRuc->setFocus();
            return false;
        }
    } else {
        rewriteSubject(m_ctx.db, entry());
    }
    accept();
    return true;
}

void FrmAgePer::reject()
{
    guarded(m_ctx.messages, [this] { salir(); });
}

void FrmAgePer::salir()
{
    // A sent declaration's window closes without writing anything.
    if (m_declaration.sent) {
        QDialog::reject();
        return;
    }
    const QString ruc = TxtNumRuc->text();
    // An existing subject whose receipts were all deleted is removed on Yes; No keeps the window
    // open.
    if (!isNewSubject() && m_rows.isEmpty()) {
        if (!m_ctx.messages.ask(NoReceiptsQuestion, Caption))
            return;
        deleteSubject(m_ctx.db, ruc);
        QDialog::reject();
        return;
    }
    // The stored count and totals follow the receipts before any question, so they stay current
    // even if the user answers No.
    if (!isNewSubject() && subjectExists(m_ctx.db, ruc))
        rewriteSubjectTotals(m_ctx.db, entry());
    // A save started here that is refused keeps the window open with what was typed, so a
    // subject's receipts are never left behind without it.
    if (m_modificado) {
        switch (m_ctx.messages.askBeforeLeaving(ModifiedQuestion, Caption)) {
        case MsgAnswer::Yes:
            aceptar();
            return;
        case MsgAnswer::No:
            break;
        default:
            return; // Cancel stays with everything entered
        }
    }
    // A new subject that was never stored leaves no receipts or vouchers behind under its RUC.
    if (isNewSubject() && !subjectExists(m_ctx.db, ruc))
        discardSubjectDetail(m_ctx.db, ruc);
    QDialog::reject();
}
