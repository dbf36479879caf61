// Opening of the declaration window and the rules of its header: declarant, period, modality,
// rectification and the moves between tabs.
#include "frm947.h"

#include "clock.h"
#include "dberror.h"
#include "entryedit.h"
#include "formadepagokova.h"
#include "helpcontext.h"
#include "lists.h"
#include "orderdigits.h"
#include "period.h"
#include "rates.h"
#include "session.h"
#include "statementprogress.h"
#include "storedboxes.h"
#include "storeddeclaration.h"
#include "windowsupport.h"
#include "workingtables.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabWidget>

namespace {

const QString RucRequired = QStringLiteral("Ingrese el RUC.");
const QString OpeningProgress = QStringLiteral("Abriendo la declaración...");
const QString DeclarantRequired = QStringLiteral("Debe seleccionar un Contribuyente.");
const QString PeriodRequired = QStringLiteral("Debe ingresar Período.");
const QString ModalityRequired =
    QStringLiteral("Señale la modalidad por la que ha sido notificado como agente de percepción.");
const QString RectifyReminder = QStringLiteral(
    "Recuerde que debe ingresar toda la información declarada anteriormente inclusive la que no "
    "esta rectificando o sustituyendo.");

/// Average width of a letter in the window's font (AnchoPromedioLetra).
int anchoPromedioLetra(const QWidget& widget)
{
    // The width of the 52 letters divided by 52. Integer division drops the fraction.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return widget.fontMetrics().horizontalAdvance(letters) / 52;
}

/// FijaAnchoListaCombo: the drop-down list as wide as `chars` characters.
void setListWidth(QComboBox& combo, int chars)
{
    // For example, 30 characters at an average of 7 pixels gives 28 × 7 = 196 pixels as the list's
    // minimum width.
    combo.view()->setMinimumWidth(anchoPromedioLetra(combo) * (chars - 2));
}

/// AjustaListaCombo: the drop-down list as wide as its longest item.
void fitListWidth(QComboBox& combo)
{
    qsizetype longest = 0;
    for (int i = 0; i < combo.count(); ++i)
        longest = std::max(longest, combo.itemText(i).size());
    setListWidth(combo, int(longest));
}

} // namespace

bool Frm947::isNew() const
{
    return m_declaration.isNew();
}

bool Frm947::isSent() const
{
    return m_declaration.sent;
}

QString Frm947::ruc() const
{
    // A new declaration takes the RUC from the chosen list item; any other takes the locked text
    // field, trimmed.
    return isNew() ? rucOfItem(m_cmbRuc->currentText()) : m_txtNumRuc->text().trimmed();
}

QString Frm947::enteredPeriodText() const
{
    // The displayed text, in which the checks below read '_' as a position not yet filled.
    return m_mkePeriodo->displayText();
}

Period Frm947::periodo() const
{
    return Period::fromField(enteredPeriodText());
}

QString Frm947::modalityItem() const
{
    return m_cmbModPer->currentData().toString();
}

StoredDeclaration Frm947::storedDeclaration() const
{
    // The key is built from the fields as they stand now, so it follows edits to the RUC and
    // period.
    return {{ruc(), periodo(), m_ctx.session.numFormulario}, isSent(), m_declaration.sending.correl};
}

const EditedDeclaration& Frm947::editedNow()
{
    // The key is brought up to date before the declaration is handed to a hook.
    m_declaration.key = {ruc(), periodo(), m_ctx.session.numFormulario};
    return m_declaration;
}

void Frm947::openDeclaration()
{
    WaitCursor wait;
    // Set during loading so choosing the rectification option shows no reminder. The
    // unsaved-changes flag is cleared at the end, because loading sets it.
    m_cargando = true;
    const bool sent = isSent();
    m_lblControl->setVisible(sent);
    m_txtControl->setVisible(sent);
    m_frameOrden->setVisible(sent);
    if (sent) {
        const QString orden = m_declaration.sending.order.trimmed();
        // An order number of "0" is shown as empty.
        m_numOrden->setText(orden == QLatin1String("0") ? QString() : orden);
        m_txtControl->setText(m_declaration.sending.control.trimmed());
        setHelpContext(helpcontext::SentDeclarations);
    } else {
        setHelpContext(helpcontext::Identification);
    }

    guarded([&] {
        loadDeclarants();
        // Set before CargaIdent, whose stored boxes may replace it with the saved form of payment.
        m_pago->setFormapago(QStringLiteral("X"));
        CargaIdent();
        // Only a stored "0" or "1" checks an option. Otherwise neither is checked and the form
        // sends an empty value.
        if (m_rectifica == QLatin1String("0") || m_rectifica == QLatin1String("1")) {
            const int index = m_rectifica == QLatin1String("1") ? 1 : 0;
            (index == 1 ? m_rectificaSi : m_rectificaNo)->setChecked(true);
            onRectifyingChosen(index);
        }
        // A stored order number replaces the one given by the chooser.
        if (!isNew() && sent)
            if (const std::optional<QString> orden = registeredOrderNumber(m_ctx.db, storedDeclaration()))
                m_numOrden->setText(*orden);
        const StoredDeclaration stored = storedDeclaration();
        // A large declaration takes a while to open: the user may stop it, and the window
        // then does not open.
        StatementProgress progress(!isNew() && storedDetailRowCount(m_ctx.db, stored) >= ProgressRows,
                                   OpeningProgress, QStringLiteral("PrgAbrir"), this);
        // Only a stop by the user is absorbed. It marks the opening cancelled and skips the list,
        // totals and rate. Any other database error goes on to guarded's box.
        try {
            loadWorkingTables(m_ctx.db, stored, progress.tick());
        } catch (const DbError& e) {
            if (e.number() != DbError::Cancelled)
                throw;
            m_openingCancelled = true;
            return;
        }
        progress.close();
        refreshSubjectList();
        totalsOnOpening();
        refreshSubjectCount();
        BuscaTasa();
    });

    // Runs even after a cancelled opening or a database error.
    if (sent) {
        DesTodo();
        const SendingNumbers& s = m_declaration.sending;
        // The check digits are derived only when the order number has at least 8 characters.
        if (s.order.trimmed().size() >= 8)
            m_digitosOrden->setText(DigitosOrden(s.control, s.order));
    }
    m_modificado = false;
    m_cargando = false;
}

void Frm947::loadDeclarants()
{
    if (isNew()) {
        m_cmbRuc->addItems(CargaContribuyentes(m_ctx.db, m_ctx.session));
        // No declarant is selected until the user picks one, so ruc() stays empty and the header
        // checks refuse to go on.
        m_cmbRuc->setCurrentIndex(-1);
        fitListWidth(*m_cmbRuc);
    }
    // The item text keeps the modality's code and number at fixed positions; the list shows
    // the modality's name.
    for (const QString& item : CargaModalidad(m_ctx.db))
        m_cmbModPer->addItem(item.left(40).trimmed(), item);
    // No modality is selected at first, so modalityItem() is empty and ValidaContForm1 asks for
    // one.
    m_cmbModPer->setCurrentIndex(-1);
    setListWidth(*m_cmbModPer, 30);
    m_pago->setBancos(listBanks(m_ctx.db));
}

void Frm947::CargaIdent()
{
    // A new declaration chooses its declarant from the list; the text field stays hidden.
    if (isNew()) {
        m_txtNumRuc->setEnabled(false);
        m_txtNumRuc->hide();
        m_cmbRuc->setEnabled(true);
        m_cmbRuc->show();
        m_txtRazon->setEnabled(false);
        return;
    }
    m_cmbRuc->setEnabled(false);
    m_cmbRuc->hide();
    m_txtNumRuc->setEnabled(false);
    m_txtRazon->setEnabled(false);
    // An existing declaration's RUC, name and period come from the chooser's row and stay locked.
    // The MMYYYY period is turned into the field's text.
    m_mkePeriodo->setEnabled(false);
    m_txtNumRuc->setText(m_opening.ruc.trimmed());
    m_txtRazon->setText(m_opening.nombre);
    m_mkePeriodo->setText(Period::fromChooser(m_opening.periodo).fieldText());
    // Reads the stored boxes and runs the period rules, which do nothing for a declaration that is
    // not new.
    onRazonChanged();
}

// A sent declaration leaves only the order number editable. Option 1 stays as Detalle, boxes 402,
// 404 and 410 are locked, and saving becomes registration of the order number.
void Frm947::DesTodo()
{
    for (QWidget* field : {static_cast<QWidget*>(m_txtNumRuc), static_cast<QWidget*>(m_txtRazon),
                           static_cast<QWidget*>(m_mkePeriodo), static_cast<QWidget*>(m_cmbModPer)})
        grey(*field);
    m_cmbModPer->setEnabled(false);
    m_preguntaRectifica->setEnabled(false);
    m_rectificaNo->setEnabled(false);
    m_rectificaSi->setEnabled(false);
    for (int i : {0, 2, 3})
        m_opciones[i]->hide();
    m_opciones[1]->setText(QStringLiteral("&Detalle"));
    for (int box : {402, 404, 410}) {
        m_boxes[box]->setEnabled(false);
        grey(*m_boxes[box]);
    }
    m_cmdValidar->hide();
    m_cmdGrabar->setText(QStringLiteral("&Registrar Nro. Orden"));
    m_cmdGrabar->setMinimumWidth(m_cmdGrabar->sizeHint().width() + 20);
    // Cancel matches the wider registration button.
    m_cmdCancelar->setMinimumWidth(m_cmdGrabar->minimumWidth());
}

void Frm947::onRucChosen(int index)
{
    const QString item = m_cmbRuc->itemText(index);
    const QString razon = nameOfItem(item);
    // The boxes are reread and the period checked only when the chosen declarant's name differs
    // from the one shown.
    if (razon != m_txtRazon->text()) {
        m_txtRazon->setText(razon);
        onRazonChanged();
    }
    fitListWidth(*m_cmbRuc);
    if (isNew() && m_mkePeriodo->isEnabled())
        focusField(m_mkePeriodo);
    status(Frm947Hooks::Panel::Ruc, rucOfItem(item));
    status(Frm947Hooks::Panel::RazonSocial, m_txtRazon->text());
}

void Frm947::onRazonChanged()
{
    RecuperaCasillas();
    checkPeriod();
}

void Frm947::checkPeriod()
{
    // Only a new declaration's period can be entered, so only it is checked.
    if (!isNew())
        return;
    WaitCursor wait;
    // A period with an unfilled position sends the user back to the first tab, without a message.
    if (enteredPeriodText().contains(QLatin1Char('_'))) {
        selectTab(0);
        return;
    }
    if (!ValidaPeriodo())
        return;
    status(Frm947Hooks::Panel::Periodo, enteredPeriodText());
    // A period already saved for this declarant is refused; the rate is looked up only for a free
    // one.
    if (isSavedDeclaration(m_ctx.db, storedDeclaration().key)) {
        inform(AlreadyRegistered, MsgIcon::Critical);
        focusField(m_mkePeriodo);
        return;
    }
    BuscaTasa();
}

bool Frm947::ValidaPeriodo()
{
    // An incomplete period is refused silently. An invalid one shows its message on the first tab.
    switch (::ValidaPeriodo(enteredPeriodText(), Clock::today())) {
    case PeriodCheck::Incomplete:
        return false;
    case PeriodCheck::Invalid:
        selectTab(0);
        inform(PeriodNotValid, MsgIcon::Critical);
        if (m_mkePeriodo->isEnabled())
            focusField(m_mkePeriodo);
        return false;
    case PeriodCheck::Valid:
        break;
    }
    return true;
}

void Frm947::BuscaTasa()
{
    // The rate depends on the modality code and the entered period. It is kept in the declaration,
    // where formulario and the hooks read it.
    m_declaration.rate = ::BuscaTasa(m_ctx.db, modalityCodeOfItem(modalityItem()), periodo());
}

bool Frm947::ValidaContForm1()
{
    // Every failure returns to the first tab. An empty text only moves focus, and the focus moves
    // only when the field is enabled.
    const auto fails = [this](const QString& text, QWidget* focus) {
        selectTab(0);
        if (!text.isEmpty())
            inform(text, MsgIcon::Critical);
        if (focus && focus->isEnabled())
            focusField(focus);
        return false;
    };
    // Checks run in order, and the first one that fails stops the rest.
    if (isNew() && ruc().isEmpty())
        return fails(DeclarantRequired, m_cmbRuc);
    if (isNew() && enteredPeriodText() == EmptyPeriodField)
        return fails(PeriodRequired, m_mkePeriodo);
    if (modalityItem().trimmed().isEmpty())
        return fails(ModalityRequired, nullptr);
    // Once saved (or past the header) the period field is locked and the row found is this
    // declaration's own.
    if (isNew() && m_mkePeriodo->isEnabled() && isSavedDeclaration(m_ctx.db, storedDeclaration().key))
        return fails(AlreadyRegistered, m_mkePeriodo);
    // Unlike the earlier check, this one also applies to declarations that are not new and
    // compares the trimmed text.
    if (enteredPeriodText().trimmed() == EmptyPeriodField)
        return fails({}, m_mkePeriodo);
    if (!ValidaPeriodo())
        return fails({}, m_mkePeriodo);
    return true;
}

void Frm947::onRectifyingChosen(int index)
{
    // Only 1 means rectifying; any other index is stored as "0".
    m_rectifica = index == 1 ? QStringLiteral("1") : QStringLiteral("0");
    if (index == 1 && !m_cargando)
        inform(RectifyReminder, MsgIcon::Exclamation);
    m_modificado = true;
}

void Frm947::selectTab(int index)
{
    // A tab selected by the rules themselves does not run the rules of a tab change again.
    QScopedValueRollback<bool> inRules(m_inTabRules, true);
    m_tabs->setCurrentIndex(index);
}

void Frm947::onTabChanged(int index)
{
    // The help topic follows the tab even when the change comes from the rules.
    setHelpContext(index == 1   ? helpcontext::Perception
                   : index == 2 ? helpcontext::DeudaTributaria
                                : helpcontext::Identification);
    if (m_inTabRules)
        return;
    // Held for the whole method, so the selectTab calls below do not run these rules again.
    QScopedValueRollback<bool> inRules(m_inTabRules, true);
    if (isNew()) {
        if (ruc().isEmpty()) {
            selectTab(0);
            inform(RucRequired, MsgIcon::Critical);
            if (m_cmbRuc->isEnabled())
                focusField(m_cmbRuc);
            return;
        }
        if (enteredPeriodText().contains(QLatin1Char('_'))) {
            selectTab(0);
            inform(PeriodNotValid, MsgIcon::Critical);
            if (m_mkePeriodo->isEnabled())
                focusField(m_mkePeriodo);
            return;
        }
    }
    // The count is refreshed before the checks, so formulario always has it.
    refreshSubjectCount();
    // The first tab needs no checks. A failing check has already moved back to it.
    if (index == 0 || !ValidaContForm1())
        return;
    // From the detail tab on, the declarant, period and modality of a new declaration are fixed:
    // the detail entered belongs to them.
    if (isNew() && index == 1) {
        m_cmbModPer->setEnabled(false);
        m_cmbRuc->setEnabled(false);
        m_mkePeriodo->setEnabled(false);
    }
    // On the debt tab, focus goes to box 402, which is locked for a sent declaration.
    if (index == 2 && m_boxes[402]->isEnabled())
        m_boxes[402]->setFocus();
}

void Frm947::onActivated()
{
    // Once the declaration exists, its modality can no longer change.
    if (!isNew())
        m_cmbModPer->setEnabled(false);
    refreshSubjectList();
    if (isSent())
        focusField(m_numOrden);
}

void Frm947::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The placement and first reread happen only on the first show.
    if (m_shown)
        return;
    m_shown = true;
    if (QWidget* main = parentWidget())
        move(main->window()->geometry().topLeft());
    guarded([&] { onActivated(); });
}
