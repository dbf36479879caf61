// The boxes of the declaration window and its list of subjects with the detail commands.
#include "frm947.h"

#include "boxes.h"
#include "entryedit.h"
#include "formadepagokova.h"
#include "lists.h"
#include "storedboxes.h"
#include "subjectlistmodel.h"
#include "vbformat.h"
#include "windowsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTableView>

namespace {
const QString ConfirmDelete = QStringLiteral("¿Confirma que va a eliminar la información?");
} // namespace

bool Frm947::RecuperaCasillas()
{
    // The boxes are looked up under the current RUC and the chooser's period, not the period
    // field.
    StoredDeclaration stored = storedDeclaration();
    // A new declaration has no stored boxes to find.
    stored.key.period = isNew() ? Period() : Period::fromChooser(m_opening.periodo);
    const StoredBoxes found = readStoredBoxes(m_ctx.db, stored);
    for (const auto& [box, value] : found.boxes)
        MuestraCasilla(box, value);
    // Bank and cheque number come only from a stored header row. A sent declaration also gets its
    // payment state set to "0".
    if (found.hasHeader) {
        m_pago->setBanco(found.banco);
        m_pago->setNumeroCheque(found.numeroCheque);
        if (isSent())
            m_pago->setEstado(QStringLiteral("0"));
    }
    // True when at least one box value was found. The callers here do not use the result.
    return !found.boxes.isEmpty();
}

void Frm947::MuestraCasilla(int box, const QString& value)
{
    const BoxDisplay shown = ::MuestraCasilla(box, value);
    switch (shown.kind) {
    case BoxDisplay::Amount:
        // An amount goes into the box's own field in its display form.
        m_boxes[box]->setText(shown.text);
        break;
    case BoxDisplay::Modalidad:
        // The first item whose modality number matches is selected. If none matches, the current
        // selection stays.
        for (int i = 0; i < m_cmbModPer->count(); ++i)
            if (modalityNumberOfItem(m_cmbModPer->itemData(i).toString()) == shown.text) {
                m_cmbModPer->setCurrentIndex(i);
                break;
            }
        break;
    case BoxDisplay::Rectifica:
        // Kept only as text; openDeclaration turns it into the checked option afterwards.
        m_rectifica = shown.text;
        break;
    case BoxDisplay::FormaPago:
        m_pago->setFormapago(shown.text);
        break;
    case BoxDisplay::Ignored:
        break;
    }
}

void Frm947::onBoxChanged(int box)
{
    const auto text = [this](int b) { return m_boxes[b]->text(); };
    // Derived boxes: 403 from 401 and 402, and 405 from 403 and 404. Each is skipped when the
    // target box has no field. Box 410 sets the payment amount.
    switch (box) {
    case 401:
    case 402:
        if (m_boxes.contains(403))
            m_boxes[403]->setText(Calcular403(text(401), text(402)));
        break;
    case 403:
    case 404:
        if (m_boxes.contains(405))
            m_boxes[405]->setText(Calcular405(text(403), text(404)));
        break;
    case 410:
        m_pago->setImporte(CalcularTotal(text(410)));
        break;
    default:
        break;
    }
}

void Frm947::onBoxEntered(int box)
{
    EntryEdit* field = m_boxes[box];
    // On entry the field switches to its editing text and length. QLineEdit cuts text longer than
    // its maximum, so the length is set after the text.
    field->setText(textOnEntry(box, field->text()));
    field->setMaxLength(lengthOnEntry());
}

void Frm947::onBoxLeft(int box)
{
    EntryEdit* field = m_boxes[box];
    // On leaving, the display length is set before the display text goes in, so the formatted text
    // is measured against that length.
    field->setMaxLength(lengthOnLeaving(box));
    field->setText(textOnLeaving(box, field->text()));
}

int Frm947::currentSubjectRow() const
{
    if (m_rows.isEmpty())
        return -1;
    // Returns -1 only for an empty list. Otherwise the current row is clamped: with 3 rows, no
    // current index (-1) gives 0 and row 5 gives 2.
    return std::clamp(m_grid->currentIndex().row(), 0, int(m_rows.size()) - 1);
}

void Frm947::refreshSubjectList()
{
    QScopedValueRollback<bool> refreshing(m_refreshing, true);
    // The row to keep is taken before the reread. After a delete it is clamped: row 4 of 5, now 4
    // rows, gives row 3.
    const int keep = currentSubjectRow();
    m_rows = subjectList(m_ctx.db);
    m_subjects->setRows(m_rows);
    // Names show whole; the surname columns of a list of companies stay narrow.
    m_grid->resizeColumnsToContents();
    if (!m_rows.isEmpty())
        m_grid->setCurrentIndex(m_subjects->index(std::clamp(keep, 0, int(m_rows.size()) - 1), 0));
}

void Frm947::refreshSubjectCount()
{
    // Stored as well as shown, because formulario sends this text as the subject count.
    m_shownSubjectCount = QString::number(m_rows.size());
    m_lblNumTrab->setText(m_shownSubjectCount + QStringLiteral("   Registros      "));
}

void Frm947::refreshTotals()
{
    const DetailTotals totals = detailTotals(m_ctx.db);
    m_txtBase->setText(totals.base);
    m_txtPercepcion->setText(totals.percepcion);
    // Box 401 follows the perception total, which refreshTotals keeps and totalsOnOpening does
    // not.
    m_boxes[401]->setText(Format(totals.percepcion, QStringLiteral("###,###,###,###,###")));
}

void Frm947::totalsOnOpening()
{
    // Unlike refreshTotals, box 401 is left as read from the stored boxes.
    const DetailTotals totals = ::totalsOnOpening(m_ctx.db);
    m_txtBase->setText(totals.base);
    m_txtPercepcion->setText(totals.percepcion);
}

void Frm947::onOptionButton(int index)
{
    // Buttons: 0 new subject, 1 modify the selected one, 2 delete it, 3 import. An early return
    // leaves the window unmodified and the list as it was.
    guarded([&] {
        const int row = currentSubjectRow();
        switch (index) {
        case 0:
        case 1:
            if (!m_hooks.openSubject || (index == 1 && row < 0))
                return;
            // Saved before the hook's window runs, because the reread moves the grid's current
            // row.
            m_posicionSujeto = row;
            m_hooks.openSubject(*this, editedNow(),
                                index == 1 ? std::optional<SubjectListRow>(m_rows[row]) : std::nullopt);
            break;
        case 2: {
            // Confirmation defaults to No. Nothing is done on an empty list.
            if (row < 0 || !ask(ConfirmDelete, MsgAnswer::No))
                return;
            WaitCursor wait;
            deleteSubjectWithDetail(m_ctx.db, m_rows[row].numDocPer);
            break;
        }
        case 3:
            if (!m_hooks.openImport)
                return;
            m_hooks.openImport(*this, editedNow());
            break;
        default:
            return;
        }
        m_modificado = true;
        WaitCursor wait;
        onActivated();
        // Checked against the reread rows, which may now be fewer than before.
        if (index == 1 && m_posicionSujeto >= 0 && m_posicionSujeto < m_rows.size()) {
            QScopedValueRollback<bool> refreshing(m_refreshing, true);
            m_grid->setCurrentIndex(m_subjects->index(m_posicionSujeto, 0));
        }
        refreshSubjectCount();
        // The totals and box 401 follow the detail as it now is, also when no subject is left.
        refreshTotals();
    });
}
