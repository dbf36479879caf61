/*
 * Builds and wires the widgets that the subject, receipt and voucher windows share.
 * guardDocumentFields hands guardEntry one EntryRules per field, made of lambdas that capture the
 * fields and the host by pointer, so those must outlive the window's fields. The factory helpers
 * create labels, fields, buttons and read-only grids with their names and sizes. setGridRows and
 * currentGridRow work on the QStandardItemModel that makeGrid installs. confirmed and showFailure
 * carry a refused RuleResult to the user: first a possible Yes/No question, then the message and
 * the focus.
 */
#include "detailwidgets.h"

#include "appcontext.h"
#include "detailrows.h"
#include "hostutilities.h"
#include "maskedfield.h"
#include "messages.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

void guardDocumentFields(QLineEdit* series, QLineEdit* number, QLineEdit* date, QLineEdit* amount,
                         const HostUtilities& host, const DocumentFieldHooks& hooks)
{
    const DocumentKind kind = hooks.kind;
    const HostUtilities* filters = &host; // outlives the window's fields
    // Only a voucher can be a credit note. The type is asked for at each key press, so a type
    // changed after the fields were set up is still honoured.
    const auto creditNote = [kind, type = hooks.type] {
        return kind == DocumentKind::Voucher && type() == CreditNoteType;
    };
    const auto seriesLetters = [kind, hooks] {
        // cashSale is an optional hook. When it is empty, the && keeps it from being called and
        // false is passed on.
        return seriesTakesLetters(kind, hooks.type(), hooks.cashSale && hooks.cashSale());
    };

    EntryRules seriesRules;
    seriesRules.keyFilter = [series, filters, seriesLetters](int key) {
        return seriesKey(key, series->text(), seriesLetters(), *filters);
    };
    // The text rule holds for every type (Qt also asks it while the window closes); which types
    // take digits only is the key filter's and the save check's to say.
    seriesRules.accepts = [](const QString& text) { return seriesTextAccepted(text, true); };
    seriesRules.enterMovesOn = [series] { return !series->text().trimmed().isEmpty(); };
    seriesRules.changed = hooks.typed;
    // On leaving, the field gets a length of 4 and its text is rewritten by seriesOnLeave for this
    // kind of document.
    seriesRules.left = [series, filters, kind] {
        series->setMaxLength(4);
        series->setText(seriesOnLeave(kind, series->text(), *filters));
    };
    guardEntry(series, seriesRules);

    EntryRules numberRules;
    numberRules.keyFilter = [filters](int key) { return numberKey(key, *filters); };
    numberRules.accepts = numberTextAccepted;
    numberRules.changed = hooks.typed;
    numberRules.left = [number, filters, kind, type = hooks.type] {
        number->setText(numberOnLeave(kind, number->text(), type(), *filters));
    };
    guardEntry(number, numberRules);

    EntryRules dateRules;
    // Keys in the date mark the window changed only when the window asks for it; otherwise changed
    // stays unset.
    if (hooks.dateMarksChanged)
        dateRules.changed = hooks.typed;
    dateRules.left = hooks.dateLeft;
    guardEntry(date, dateRules);

    EntryRules amountRules;
    // Each key recomputes the allowed length for the current text. setFieldLength never sets it
    // below what the field already holds.
    amountRules.keyFilter = [amount, filters, creditNote](int key) {
        const AmountKey accepted = amountKey(key, amount->text(), creditNote(), *filters);
        setFieldLength(amount, accepted.maxLength);
        return accepted.key;
    };
    amountRules.accepts = amountTextAccepted;
    amountRules.changed = hooks.typed;
    // Entering switches the field to its editing text and length, and leaving switches it back to
    // the display length and format. The display length is set first so the formatted text is not
    // cut.
    amountRules.entered = [amount, creditNote] {
        amount->setText(amountForEditing(amount->text(), creditNote()));
        setFieldLength(amount, amountEditingLength(creditNote()));
    };
    amountRules.left = [amount] {
        amount->setMaxLength(AmountDisplayLength);
        amount->setText(amountForDisplay(amount->text()));
    };
    guardEntry(amount, amountRules);
}

void setFieldEnabled(QWidget* field, bool enabled)
{
    field->setEnabled(enabled);
    setFieldGrey(field, !enabled);
}

void setFieldGrey(QWidget* field, bool grey)
{
    QPalette palette = field->palette();
    // The Base colour is set in all three colour groups, so the grey shows whether the field is
    // active, inactive or disabled. Clearing the grey restores the application palette's colour
    // for this widget.
    const QColor base = grey ? QColor(192, 192, 192) // the grey of values that cannot change
                             : QApplication::palette(field).color(QPalette::Active, QPalette::Base);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, base);
    // What a disabled field holds stays readable on the grey.
    palette.setColor(QPalette::Disabled, QPalette::Text,
                     grey ? QColor(64, 64, 64)
                          : QApplication::palette(field).color(QPalette::Disabled, QPalette::Text));
    field->setPalette(palette);
}

// For example, 11 characters with an 'X' 8 pixels wide gives 8 × 11 + 12 = 100 pixels.
int fieldWidth(const QWidget* field, int chars)
{
    // Typed texts are mostly capitals and digits, wider than the average character.
    return field->fontMetrics().horizontalAdvance(QLatin1Char('X')) * chars + 12;
}

// QLineEdit::setMaxLength truncates a longer text, so the limit is raised to the text's size. A
// 12-character text with a requested length of 10 gets a limit of 12.
void setFieldLength(QLineEdit* field, int length)
{
    field->setMaxLength(std::max<int>(length, int(field->text().size())));
}

QWidget* DocumentFields::of(DocField field) const
{
    switch (field) {
    case DocField::Type:
        return type;
    case DocField::Series:
        return series;
    case DocField::Number:
        return number;
    case DocField::Date:
        return date;
    case DocField::Amount:
        return amount;
    // DocField::None gives nullptr, which showFailure accepts as having no field to focus.
    case DocField::None:
        break;
    }
    return nullptr;
}

void showFailure(const AppContext& ctx, const QString& caption, const RuleFailure& failure, QWidget* field)
{
    // A Box failure goes through Messages as a critical message, while a Host failure goes through
    // the integrator's MuestraMensaje. Silent failures show nothing but still move the focus.
    switch (failure.notice) {
    case Notice::Box:
        showError(ctx, caption, failure.message);
        break;
    case Notice::Host:
        ctx.host.MuestraMensaje(failure.message, caption);
        break;
    case Notice::Silent:
    case Notice::Confirm: // answered by confirmed() before it gets here
        break;
    }
    if (field && field->isEnabled())
        field->setFocus();
}

void showError(const AppContext& ctx, const QString& caption, const QString& text)
{
    ctx.messages.inform(text, caption, MsgIcon::Critical);
}

RuleResult confirmed(Messages& messages, const QString& title,
                     const std::function<RuleResult(bool accepted)>& check)
{
    // The check runs unaccepted first. A success, or a failure that needs no confirmation, is
    // returned as it is.
    RuleResult result = check(false);
    if (!result || result->notice != Notice::Confirm)
        return result;
    // A No answer becomes a Silent failure with no message, keeping the check's focus so the
    // caller only moves the cursor.
    if (!messages.ask(result->message, title))
        return RuleFailure{{}, result->focus, Notice::Silent};
    return check(true);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QLineEdit* makeField(QWidget* parent, const char* name, int maxLength, int widthInChars)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    edit->setFixedWidth(fieldWidth(edit, widthInChars));
    return edit;
}

QLineEdit* makeDateField(QWidget* parent, const char* name)
{
    QLineEdit* edit = makeField(parent, name, 10, 10);
    // The mask takes digits only, in the form dd/mm/yyyy, and shows '_' for each position not yet
    // typed.
    edit->setInputMask(QStringLiteral("99/99/9999;_"));
    typeEmptyMaskFromTheStart(*edit);
    return edit;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Without autoDefault, Enter pressed in a field does not fall through to this button.
    button->setAutoDefault(false);
    pressOnEnter(button);
    button->setMinimumWidth(96);
    return button;
}

QString recordCount(qsizetype rows)
{
    // For example 3 gives "3   Registros      ", with the blanks kept as the caption shows them.
    return QString::number(rows) + QStringLiteral("   Registros      ");
}

QTableView* makeGrid(QWidget* parent, const QString& name, const QStringList& headers)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    // The model is parented to the grid, so it is deleted along with the grid.
    auto* model = new QStandardItemModel(0, int(headers.size()), grid);
    model->setHorizontalHeaderLabels(headers);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setTabKeyNavigation(false);
    return grid;
}

void setGridRows(QTableView* grid, const QList<QStringList>& rows, const QList<int>& rightAligned)
{
    // The static_cast relies on the grid having been made by makeGrid, which installs a
    // QStandardItemModel.
    auto* model = static_cast<QStandardItemModel*>(grid->model());
    model->removeRows(0, model->rowCount());
    for (const QStringList& row : rows) {
        QList<QStandardItem*> items;
        // Each row may bring fewer texts than there are columns; only the texts it has are filled
        // in.
        for (int column = 0; column < row.size(); ++column) {
            auto* item = new QStandardItem(row.at(column));
            item->setTextAlignment(rightAligned.contains(column) ? Qt::AlignRight | Qt::AlignVCenter
                                                                 : Qt::AlignLeft | Qt::AlignVCenter);
            items.append(item);
        }
        model->appendRow(items);
    }
    // Each column as wide as its caption and texts, so names and descriptions show whole.
    grid->resizeColumnsToContents();
    if (!rows.isEmpty())
        grid->selectRow(0);
}

int currentGridRow(QTableView* grid)
{
    // An empty list gives -1, and the callers return early on it.
    if (grid->model()->rowCount() == 0)
        return -1;
    const int row = grid->currentIndex().row();
    // A list with rows but no current index, as can happen before any click, reports the first
    // row.
    return row < 0 ? 0 : row;
}
