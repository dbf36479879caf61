/*
 * Modal dialog that lists the saved 0947 declarations given by sendableDeclarations and sends the
 * chosen one through integrator::sendDeclaration. reload() fills m_declarations and the table in
 * the same order, so a table row number indexes the declaration directly. sendChosen() runs one
 * sending synchronously, shows its message and report text, and then calls reload() so the list
 * shows the states as they are after the sending.
 */
#include "senddialog.h"

#include "dberror.h"
#include "errorguard.h"
#include "messages.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Texts shown in the Estado column, column 4.
const QString PaymentComplete = QStringLiteral("Completa");
const QString PagoIncompleto = QStringLiteral("Pago incompleto");
} // namespace

SendDialog::SendDialog(const Session& session, HostDatabase& db, Messages& messages, QWidget* parent)
    : QDialog(parent), m_session(session), m_db(db), m_messages(messages)
{
    setObjectName(QStringLiteral("SendDialog"));
    setWindowTitle(QStringLiteral("Enviar declaración"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Declaraciones grabadas del formulario 0947:"), this));

    m_list = new QTableWidget(0, 5, this);
    m_list->setObjectName(QStringLiteral("GrdDeclaraciones"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("RUC"), QStringLiteral("Razón Social"),
                                       QStringLiteral("Periodo"), QStringLiteral("Rectifica"),
                                       QStringLiteral("Estado")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(m_list, 1);

    m_result = new QPlainTextEdit(this);
    m_result->setObjectName(QStringLiteral("TxtResultado"));
    m_result->setReadOnly(true);
    m_result->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_result->setPlaceholderText(QStringLiteral("Aquí se muestra el resultado del envío."));
    layout->addWidget(m_result, 2);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* send = buttons->addButton(QStringLiteral("&Enviar"), QDialogButtonBox::ActionRole);
    send->setObjectName(QStringLiteral("CmdEnviar"));
    QPushButton* close = buttons->addButton(QStringLiteral("&Cerrar"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("CmdCerrar"));
    layout->addWidget(buttons);
    connect(send, &QPushButton::clicked, this, &SendDialog::sendChosen);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Send is enabled only while a row is selected. reload() also sets it after filling the list.
    connect(m_list, &QTableWidget::itemSelectionChanged, this,
            [this, send] { send->setEnabled(!m_list->selectedItems().isEmpty()); });

    resize(720, 520);
    reload();
}

void SendDialog::reload()
{
    // When listing fails with a DbError, the list is emptied and the error text goes to the result
    // pane, so the table shows no rows.
    guarded([&] { m_declarations = integrator::sendableDeclarations(m_db, m_session); },
            [&](const DbError& e) {
                m_declarations.clear();
                m_result->setPlainText(errorBoxText(e));
            });
    m_list->setRowCount(int(m_declarations.size()));
    for (int row = 0; row < m_declarations.size(); ++row) {
        const integrator::SavedDeclaration& d = m_declarations[row];
        // The stored period is shown month first: "200512" gives "12/2005". Rectifica shows "Sí"
        // only for the text "1"; any other value shows "No".
        const QStringList cells = {
            d.ruc, d.nombre, d.periodo.mid(4, 2) + QLatin1Char('/') + d.periodo.left(4),
            d.rectifica == QLatin1String("1") ? QStringLiteral("Sí") : QStringLiteral("No"),
            d.pagoIncompleto() ? PagoIncompleto : PaymentComplete};
        for (int column = 0; column < cells.size(); ++column)
            m_list->setItem(row, column, new QTableWidgetItem(cells[column]));
        if (d.pagoIncompleto())
            m_list->item(row, 4)->setForeground(Qt::darkRed);
    }
    m_list->resizeColumnToContents(0);
    // The first row is selected so Send can be used at once. An empty list clears the selection
    // instead.
    if (!m_declarations.isEmpty())
        m_list->selectRow(0);
    else
        m_list->clearSelection();
    // The Send button is a local in the constructor, so it is found again by its object name.
    if (auto* send = findChild<QPushButton*>(QStringLiteral("CmdEnviar")))
        send->setEnabled(!m_declarations.isEmpty());
}

void SendDialog::sendChosen()
{
    const int row = m_list->currentRow();
    // currentRow() is -1 when no row is current; the upper bound guards against a row that has no
    // declaration.
    if (row < 0 || row >= m_declarations.size())
        return;
    // The declaration is copied because the reload() at the end replaces m_declarations.
    const integrator::SavedDeclaration chosen = m_declarations[row];
    // The question defaults to No, and declining cancels the sending.
    if (chosen.pagoIncompleto() && !m_messages.ask(IncompletePaymentQuestion, windowTitle(), MsgAnswer::No))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The dialog stays disabled, with a wait cursor, while the synchronous sending runs, so no
    // second send can start from this dialog.
    setEnabled(false);
    m_outcome =
        integrator::sendDeclaration(m_session, m_db, {chosen.ruc, Period::fromStored(chosen.periodo)});
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    // The report text is appended after a blank line only when the sending produced one.
    m_result->setPlainText(m_outcome.message + (m_outcome.reportText.isEmpty()
                                                    ? QString()
                                                    : QStringLiteral("\n\n") + m_outcome.reportText));
    reload();
}
