// The commands of the declaration window: save (or register the order number), validate and
// leave; and how the window shows its messages and database errors.
#include "frm947.h"

#include "boxes.h"
#include "clock.h"
#include "dberror.h"
#include "entryedit.h"
#include "errorguard.h"
#include "formadepagokova.h"
#include "hostdatabase.h"
#include "hostutilities.h"
#include "lists.h"
#include "lookups.h"
#include "orderdigits.h"
#include "save.h"
#include "session.h"
#include "statementprogress.h"
#include "windowsupport.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>

namespace {
const QString OrderNumberNotValid = QStringLiteral("     El número de orden no es válido");
const QString CheckDigitsWrong = QStringLiteral("     El digito Verificador es incorrecto");
const QString OrderNumberWrong = QStringLiteral("El número de orden es incorrecto");
const QString CheckDigitsNotValid = QStringLiteral("Digito verificador incorrecto");
const QString OrderNumberChanged =
    QStringLiteral(" El número de orden ha cambiado. ¿Desea guardar los cambios?");
const QString FormChanged = QStringLiteral("¿El formulario ha sido modificado, desea guardar los cambios?");
const QString SavingProgress = QStringLiteral("Grabando la declaración...");
const QString NoInconsistencies = QStringLiteral("La declaración no presenta inconsistencias.");
const QString MessagesFileName = QStringLiteral("Mens.txt");
} // namespace

// Collects each box field's text, as currently displayed, keyed by box number. A box with no field
// is absent, so value() on it gives an empty string.
QMap<int, QString> Frm947::casillas() const
{
    QMap<int, QString> texts;
    for (auto it = m_boxes.constBegin(); it != m_boxes.constEnd(); ++it)
        texts.insert(it.key(), it.value()->text());
    return texts;
}

// The payment control's four values in the order PaymentData takes them: form of payment, bank,
// cheque number and amount.
PaymentData Frm947::pago() const
{
    return {m_pago->formapago(), m_pago->Banco(), m_pago->NumeroCheque(), m_pago->importe()};
}

DeclarationForm Frm947::formulario() const
{
    DeclarationForm form;
    form.key = storedDeclaration().key;
    form.amounts = casillas();
    form.payment = pago();
    // "1" when the Sí option is checked, "0" when No is, and empty when neither has been chosen
    // yet.
    form.rectifica = m_rectificaSi->isChecked()   ? QStringLiteral("1")
                     : m_rectificaNo->isChecked() ? QStringLiteral("0")
                                                  : QString();
    form.modalidad = modalityNumberOfItem(modalityItem());
    // The count last shown under the list, not a fresh count, so refreshSubjectCount must have run
    // since the list changed.
    form.numeroSujetos = m_shownSubjectCount;
    form.totalBase = m_txtBase->text();
    form.totalPercepcion = m_txtPercepcion->text();
    form.tasaPercepcion = m_declaration.rate;
    // True for a declaration opened from the chooser, or once this window has saved it.
    form.alreadySaved = m_saved || !isNew();
    return form;
}

// Checks run in order: the host check, then the header rules (skipped for a sent declaration),
// then the refusal of an 8-digit RUC, then the save or the order registration. Any early return,
// or a database error caught by guarded, leaves saved false.
bool Frm947::Grabar()
{
    WaitCursor wait;
    if (!m_ctx.host.PuedeContinuar())
        return false;
    bool saved = false;
    guarded([&] {
        if (!isSent() && !ValidaContForm1())
            return;
        if (ruc().size() == 8) {
            inform(EightDigitRuc, MsgIcon::Information);
            return;
        }
        saved = isSent() ? registerOrder() : saveDeclaration();
    });
    // The unsaved-changes flag is cleared only when the save or registration succeeded.
    if (saved)
        m_modificado = false;
    return saved;
}

bool Frm947::saveDeclaration()
{
    const DeclarationForm form = formulario();
    // A large declaration takes seconds to save: the window shows how it goes and lets the
    // user stop it, nothing being written then.
    StatementProgress progress(detailRowCount(m_ctx.db) >= ProgressRows, SavingProgress,
                               QStringLiteral("PrgGrabar"), this);
    // The progress tick lets the save be stopped. A stopped save comes back with cancelled set,
    // and the window returns false without a message.
    const SaveResult saved = saveDeclarationForm(m_ctx.db, form, Clock::today(), progress.tick());
    progress.close();
    if (saved.cancelled)
        return false;
    if (!saved.rechazo.isEmpty()) {
        inform(saved.rechazo, MsgIcon::Critical);
        return false;
    }
    if (saved.noLongerSaveable) {
        inform(NoLongerSaveable, MsgIcon::Critical);
        return false;
    }
    m_saved = true;
    m_declaration.incompletePayment = saved.pagoIncompleto;
    // After the first save of a new declaration, the RUC and period are locked, so later saves
    // write under the same key.
    if (isNew()) {
        m_mkePeriodo->setEnabled(false);
        m_cmbRuc->setEnabled(false);
    }
    m_modificado = false;
    // The warning on boxes 405 and 410 is shown before the saved message. The message number
    // depends on whether the payment was left incomplete.
    if (const std::optional<QString> aviso = amountWarning(form.amounts.value(405), form.amounts.value(410)))
        inform(*aviso, MsgIcon::Information);
    inform(DescripcionError(m_ctx.db,
                            saved.pagoIncompleto ? SavedPaymentIncompleteMessageNumber : SavedMessageNumber),
           MsgIcon::Exclamation);
    return true;
}

bool Frm947::registerOrder()
{
    const QString orden = m_numOrden->text();
    // The order number is checked against the control number of the sending. A too-short number or
    // wrong check digits is refused, and focus goes to the digits field.
    switch (checkOrderNumber(m_declaration.sending.control, orden, m_digitosOrden->text())) {
    case OrderNumberCheck::TooShort:
        inform(OrderNumberNotValid, MsgIcon::Critical);
        focusField(m_digitosOrden);
        return false;
    case OrderNumberCheck::WrongDigits:
        inform(CheckDigitsWrong, MsgIcon::Critical);
        focusField(m_digitosOrden);
        return false;
    case OrderNumberCheck::Valid:
        break;
    }
    // A failed registration shows the same message as a save that is no longer allowed.
    if (!registerOrderNumber(m_ctx.db, storedDeclaration(), orden)) {
        inform(NoLongerSaveable, MsgIcon::Critical);
        return false;
    }
    m_modificado = false;
    inform(DescripcionError(m_ctx.db, SavedMessageNumber), MsgIcon::Exclamation);
    return true;
}

void Frm947::Validar()
{
    WaitCursor wait;
    if (!m_ctx.host.PuedeContinuar())
        return;
    guarded([&] {
        if (!ValidaContForm1())
            return;
        const QMap<int, QString> boxes = casillas();
        if (const std::optional<QString> aviso = amountWarning(boxes.value(405), boxes.value(410)))
            inform(*aviso, MsgIcon::Information);

        // Reset before the file is written, so a failed write leaves the payment marked complete.
        m_declaration.incompletePayment = false;
        // The inconsistency lines go to Mens.txt under the session's system path. The notice
        // window is given that path to read.
        const QString messagesFile = m_ctx.session.rutaSistema + MessagesFileName;
        const QStringList lines = inconsistencias(boxes, pago());
        QString error;
        if (!writeMessagesFile(messagesFile, lines, &error)) {
            inform(messagesFile + QLatin1Char('\n') + error, MsgIcon::Critical);
            return;
        }
        // Any inconsistency line marks the payment incomplete. Without the hook, nothing more is
        // shown in that case.
        m_declaration.incompletePayment = !lines.isEmpty();
        if (!m_declaration.incompletePayment)
            inform(NoInconsistencies, MsgIcon::Exclamation);
        else if (m_hooks.showInconsistencies)
            m_hooks.showInconsistencies(*this, messagesFile);
    });
}

void Frm947::Salir()
{
    // Cancel (or Escape) on the question stays in the window with everything entered.
    if (m_modificado && isSent()) {
        // Answering No closes the window without saving.
        const MsgAnswer answer = askOnLeaving(OrderNumberChanged);
        if (answer == MsgAnswer::Cancel)
            return;
        if (answer == MsgAnswer::Yes) {
            // The order number is checked here with the leaving texts. Grabar checks it again
            // through registerOrder.
            switch (
                checkOrderNumber(m_declaration.sending.control, m_numOrden->text(), m_digitosOrden->text())) {
            case OrderNumberCheck::TooShort:
                inform(OrderNumberWrong, MsgIcon::Critical);
                return;
            case OrderNumberCheck::WrongDigits:
                inform(CheckDigitsNotValid, MsgIcon::Critical);
                return;
            case OrderNumberCheck::Valid:
                break;
            }
            if (!Grabar())
                return;
        }
    } else if (m_modificado) {
        const MsgAnswer answer = askOnLeaving(FormChanged);
        if (answer == MsgAnswer::Cancel)
            return;
        // A save that was refused or failed keeps the window open with everything entered.
        if (answer == MsgAnswer::Yes && !Grabar())
            return;
    }
    // Reached after No, after a successful save, or when nothing changed.
    closeWindow();
}

// The result is always Rejected. m_closing lets the closeEvent that follows pass through instead
// of asking again.
void Frm947::closeWindow()
{
    status(Frm947Hooks::Panel::Ruc, QString());
    m_closing = true;
    QDialog::done(QDialog::Rejected);
}

// Escape goes through Salir, so unsaved changes are asked about before the window closes.
void Frm947::reject()
{
    Salir();
}

// A close from the title bar is ignored and sent through Salir, unless closeWindow has already set
// m_closing.
void Frm947::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    Salir();
}

MsgAnswer Frm947::showMessage(const Message& message)
{
    // A message box shows the normal pointer even while a command runs.
    int waiting = 0;
    // Each pushed override cursor is popped and counted. For example, Salir's Grabar inside a
    // command holding a WaitCursor gives 2. The same number of wait cursors is pushed back
    // afterwards, so the guards that later restore them stay balanced; what comes back is always
    // the wait shape.
    while (QGuiApplication::overrideCursor()) {
        QGuiApplication::restoreOverrideCursor();
        ++waiting;
    }
    const MsgAnswer answer = m_ctx.messages.show(message);
    while (waiting-- > 0)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    return answer;
}

void Frm947::inform(const QString& text, MsgIcon icon)
{
    showMessage({text, Caption, icon, MsgButtons::Ok, MsgAnswer::Ok});
}

// True only for Yes. The default answer is the one Enter picks.
bool Frm947::ask(const QString& text, MsgAnswer defaultAnswer)
{
    return showMessage({text, Caption, MsgIcon::Question, MsgButtons::YesNo, defaultAnswer}) ==
           MsgAnswer::Yes;
}

// Yes is the default, so Enter saves.
MsgAnswer Frm947::askOnLeaving(const QString& text)
{
    return showMessage({text, Caption, MsgIcon::Question, MsgButtons::YesNoCancel, MsgAnswer::Yes});
}

// With no hook set, the status bar is left untouched.
void Frm947::status(Frm947Hooks::Panel panel, const QString& text)
{
    if (m_hooks.showStatus)
        m_hooks.showStatus(panel, text);
}

// The caller gets the shared guard's result. Grabar ignores it and relies on its own saved flag.
bool Frm947::guarded(const std::function<void()>& step)
{
    // The box goes through the window's own display, which lifts the hourglass while it shows.
    return ::guarded(step, [this](const DbError& error) { inform(errorBoxText(error), MsgIcon::Critical); });
}
