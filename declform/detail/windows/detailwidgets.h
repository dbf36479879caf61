#pragma once

#include "entryguard.h"
#include "errorguard.h"
#include "waitcursor.h"

#include "documentrules.h"
#include "fieldrules.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

class HostUtilities;
class Messages;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QWidget;
struct AppContext;

// The questions and messages the detail windows share.
inline const QString ModifiedQuestion =
    QStringLiteral("La información ha sido modificada. ¿Desea guardar los cambios?");
inline const QString NoReceiptsQuestion =
    QStringLiteral("No hay comprobantes. Si sale se borrará este registro. ¿Esta Seguro?");
inline const QString DeleteQuestion = QStringLiteral("¿Confirma que va a eliminar la información?");
inline const QString NoVouchersEntered = QStringLiteral("Ingrese al menos un comprobante de pago");
inline const QString AlreadyEntered = QStringLiteral("La información ya ha sido registrada");

// What the subject, receipt and voucher windows share: the behaviour of their entry fields,
// the grey of fields that cannot change, their lists, and how they show a refused rule.

/// What the series, number, date and amount fields of a receipt or voucher need from their window.
struct DocumentFieldHooks {
    DocumentKind kind = DocumentKind::Receipt;
    std::function<QString()> type;  ///< the type code chosen, "" for none
    std::function<bool()> cashSale; ///< receipts: the payment voucher serves as receipt
    std::function<void()> typed;    ///< a key typed in a field that marks the window changed
    bool dateMarksChanged = false;  ///< keys in the date mark the window changed too
    std::function<void()> dateLeft; ///< the date was left
};
/// Gives the fields of a receipt or voucher their key filters and text rules (nothing can be
/// pasted into them) and the reformatting when they are entered and left.
void guardDocumentFields(QLineEdit* series, QLineEdit* number, QLineEdit* date, QLineEdit* amount,
                         const HostUtilities& host, const DocumentFieldHooks& hooks);

/// Enables or disables a field; a disabled field has the grey background of fixed values.
void setFieldEnabled(QWidget* field, bool enabled);
/// Gives a field the grey background of values that are not typed, or its own back.
void setFieldGrey(QWidget* field, bool grey);
/// A width that shows about `chars` characters of typed text.
int fieldWidth(const QWidget* field, int chars);
/// Sets the length limit of a field without cutting what it holds.
void setFieldLength(QLineEdit* field, int length);

/// The fields of a receipt or voucher that a refused rule can give the focus to.
struct DocumentFields {
    QWidget* type = nullptr;
    QWidget* series = nullptr;
    QWidget* number = nullptr;
    QWidget* date = nullptr;
    QWidget* amount = nullptr;

    QWidget* of(DocField field) const;
};

/// Runs a check that may need the user's word: a failure asking for confirmation is asked
/// (Yes/No under `title`); Yes runs the check again with it accepted, No ends it silently on the
/// same field. Any other result is the check's own.
RuleResult confirmed(Messages& messages, const QString& title, const std::function<RuleResult(bool accepted)>& check);
/// Shows a refused rule as the window does (message box or the integrator's message) and
/// gives the focus back to `field` when it is enabled.
void showFailure(const AppContext& ctx, const QString& caption, const RuleFailure& failure, QWidget* field);
/// A validation message: critical-stop icon, the window caption as title.
void showError(const AppContext& ctx, const QString& caption, const QString& text);

/// A caption named `name`.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text);
/// An entry field named `name`, wide enough for `widthInChars` characters.
QLineEdit* makeField(QWidget* parent, const char* name, int maxLength, int widthInChars);
/// A date field "dd/mm/yyyy" whose empty text is "__/__/____".
QLineEdit* makeDateField(QWidget* parent, const char* name);
/// A command button; Enter presses it when it has the focus, Enter in a field never does.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text);

/// The "Registros" caption of a list's row count.
QString recordCount(qsizetype rows);

/// A read-only list of whole rows, one selected at a time.
QTableView* makeGrid(QWidget* parent, const QString& name, const QStringList& headers);
/// Replaces the rows of a list; the first row becomes the current one.
void setGridRows(QTableView* grid, const QList<QStringList>& rows, const QList<int>& rightAligned);
/// The current row of a list, or -1 when it is empty.
int currentGridRow(QTableView* grid);

