/*
 * A group box for the form of payment: cash or cheque, a bank, a cheque number and a read-only
 * amount. The chosen code, the bank code and estado are held as members. updateFields derives
 * every check mark and enabled state from them, so the setters store a value and then refresh.
 * Clicks and bank choices emit cambiado; the setters called from code do not emit it themselves.
 */
#include "formadepagokova.h"

#include "entryedit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>

FormaDePagoKOVA::FormaDePagoKOVA(QWidget* parent) : QGroupBox(QStringLiteral("Forma de Pago"), parent)
{
    m_efectivo = new QRadioButton(QStringLiteral("&Efectivo"), this);
    m_efectivo->setObjectName(QStringLiteral("OptFormaPago_0"));
    m_cheque = new QRadioButton(QStringLiteral("C&heque"), this);
    m_cheque->setObjectName(QStringLiteral("OptFormaPago_1"));
    // Neither button is checked while no form of payment is chosen ("X").
    auto* group = new QButtonGroup(this);
    // In a non-exclusive group, a click on the checked button unchecks it. Its handler sets the
    // same code again, though, and updateFields checks it back, so only the button matching
    // m_formapago stays checked.
    group->setExclusive(false);
    group->addButton(m_efectivo);
    group->addButton(m_cheque);

    m_bancos = new QComboBox(this);
    m_bancos->setObjectName(QStringLiteral("CmbBanco"));
    m_numeroCheque = new EntryEdit(this);
    m_numeroCheque->setObjectName(QStringLiteral("TxtNumeroCheque"));
    m_numeroCheque->setMaxLength(15);
    m_numeroCheque->setKeyFilter(&EntryEdit::digitsOnly);
    m_numeroCheque->setTextRule(&EntryEdit::onlyDigits);
    m_importe = new QLineEdit(this);
    m_importe->setObjectName(QStringLiteral("TxtImporte"));
    m_importe->setReadOnly(true);
    m_importe->setFocusPolicy(Qt::NoFocus);
    m_importe->setAlignment(Qt::AlignRight);

    auto* options = new QHBoxLayout;
    options->addWidget(m_efectivo);
    options->addWidget(m_cheque);
    options->addStretch();
    auto* layout = new QFormLayout(this);
    layout->addRow(options);
    layout->addRow(QStringLiteral("Banco :"), m_bancos);
    layout->addRow(QStringLiteral("Nro. Cheque :"), m_numeroCheque);
    layout->addRow(QStringLiteral("Importe a pagar :"), m_importe);

    connect(m_efectivo, &QRadioButton::clicked, this, [this] {
        setFormapago(QStringLiteral("E"));
        emit cambiado();
    });
    connect(m_cheque, &QRadioButton::clicked, this, [this] {
        setFormapago(QStringLiteral("C"));
        emit cambiado();
    });
    connect(m_bancos, &QComboBox::activated, this, [this](int index) {
        // The code kept in the item's data is stored, not the caption "code - description".
        m_banco = m_bancos->itemData(index).toString();
        emit cambiado();
    });
    connect(m_numeroCheque, &EntryEdit::edited, this, &FormaDePagoKOVA::cambiado);
    updateFields();
}

void FormaDePagoKOVA::setBancos(const QList<Bank>& banks)
{
    m_bancos->clear();
    for (const Bank& bank : banks)
        m_bancos->addItem(bank.codigo + QStringLiteral(" - ") + bank.descrip.trimmed(), bank.codigo);
    // The kept bank is applied again after the list is rebuilt. When its code is absent, findData
    // gives -1 and the combo is left with no selection.
    setBanco(m_banco);
}

void FormaDePagoKOVA::setFormapago(const QString& code)
{
    m_formapago = code;
    updateFields();
}

void FormaDePagoKOVA::setBanco(const QString& code)
{
    m_banco = code;
    // The lookup uses the trimmed code while m_banco keeps it as given, so "02 " selects the item
    // whose data is "02".
    m_bancos->setCurrentIndex(m_bancos->findData(code.trimmed()));
}

QString FormaDePagoKOVA::NumeroCheque() const
{
    return m_numeroCheque->text();
}

void FormaDePagoKOVA::setNumeroCheque(const QString& number)
{
    m_numeroCheque->setText(number);
}

QString FormaDePagoKOVA::importe() const
{
    return m_importe->text();
}

void FormaDePagoKOVA::setImporte(const QString& amount)
{
    m_importe->setText(amount);
}

void FormaDePagoKOVA::setEstado(const QString& estado)
{
    m_estado = estado;
    updateFields();
}

void FormaDePagoKOVA::updateFields()
{
    // Estado "0" locks the choice; any other value, empty included, leaves it open. The bank and
    // the cheque number are enabled only while the choice is open and is "C", so "E" or "X" greys
    // them out.
    const bool editable = m_estado != QLatin1String("0");
    m_efectivo->setChecked(m_formapago == QLatin1String("E"));
    m_cheque->setChecked(m_formapago == QLatin1String("C"));
    m_efectivo->setEnabled(editable);
    m_cheque->setEnabled(editable);
    const bool cheque = editable && m_formapago == QLatin1String("C");
    m_bancos->setEnabled(cheque);
    m_numeroCheque->setEnabled(cheque);
}
