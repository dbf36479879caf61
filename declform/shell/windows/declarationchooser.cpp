/*
 * Implements the shared chooser. The constructor builds the label, grid and buttons, and the
 * derived constructor then calls load. Each activation rereads the rows through the subclass's
 * readRows, refits the columns and keeps the current position. The action button either deletes
 * after asking or opens the declaration window, with the chooser disabled until it returns. Moving
 * the current row writes the declarant to the status bar, and leaving clears it.
 */
#include "declarationchooser.h"

#include "appcontext.h"
#include "barradeestadokova.h"
#include "dberror.h"
#include "errorguard.h"
#include "messages.h"
#include "session.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr int NameColumn = 1;
// Pixels added to each column's content width, both in the sum that sizes the window and in the
// widths finally set.
constexpr int ColumnPadding = 12;
} // namespace

DeclarationChooser::DeclarationChooser(AppContext& context, BarradeEstadoKOVA& statusBar,
                                       const ShellWindows& windows, ChooserAction action, bool sent,
                                       const ChooserTexts& texts, QList<DeclarationListModel::Column> columns,
                                       QSize sizeInTwips, QWidget* parent)
    : QDialog(parent), m_context(context), m_statusBar(statusBar), m_windows(windows),
      m_deleteMode(action == ChooserAction::Delete), m_sent(sent)
{
    setWindowTitle(m_deleteMode ? texts.deleteCaption : texts.modifyCaption);

    m_label = new QLabel(m_deleteMode ? texts.deleteInstruction : texts.modifyInstruction, this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setWordWrap(true);

    m_frame = new QGroupBox(texts.frameCaption, this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_model = new DeclarationListModel(std::move(columns), this);
    m_model->setObjectName(QStringLiteral("DtaNew"));
    m_grid = declarationGrid(*m_model, m_frame);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->addWidget(m_grid);

    m_action = new QPushButton(m_deleteMode ? texts.deleteButton : texts.modifyButton, this);
    m_action->setObjectName(QStringLiteral("CmdOpciones_0"));
    m_salir = new QPushButton(QStringLiteral("&Salir"), this);
    m_salir->setObjectName(QStringLiteral("CmdOpciones_1"));
    m_action->setAutoDefault(false);
    m_salir->setAutoDefault(false);
    // Modifying opens the declaration window, which another part of the program provides.
    m_action->setEnabled(m_deleteMode || static_cast<bool>(windows.declaration));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_action);
    buttons->addWidget(m_salir);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_frame, 1);
    layout->addLayout(buttons);
    resize(twips(sizeInTwips.width()), twips(sizeInTwips.height()));

    connect(m_action, &QPushButton::clicked, this, &DeclarationChooser::runAction);
    connect(m_salir, &QPushButton::clicked, this, &DeclarationChooser::reject);
    // A double-click presses the action button, so it modifies or deletes as the mode says, and
    // does nothing while the button is disabled.
    connect(m_grid, &QTableView::doubleClicked, m_action, &QPushButton::click);
    // While the chooser is disabled because the declaration window is open, row changes leave the
    // status bar alone.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (isEnabled())
            showSelected();
    });
}

std::optional<DeclarationRow> DeclarationChooser::selectedRow() const
{
    const int position = currentPosition();
    if (position < 0)
        return std::nullopt;
    return m_model->rows().at(position);
}

int DeclarationChooser::currentPosition() const
{
    const int row = m_grid->currentIndex().row();
    // An empty grid has row -1, and a row past the model's count is rejected too, so -1 always
    // means there is no row.
    return row >= 0 && row < m_model->rowCount() ? row : -1;
}

void DeclarationChooser::load()
{
    showRows(readRows(), 0);
}

void DeclarationChooser::fitColumns()
{
    // The columns take the width their texts need; the window grows from its usual size
    // (never past the screen) so that no column is cut, and any room left goes to the name.
    QHeaderView* header = m_grid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->resizeColumnsToContents();
    int columnsWidth = 0;
    for (int col = 0; col < m_model->columnCount(); ++col)
        if (!m_grid->isColumnHidden(col))
            columnsWidth += m_grid->columnWidth(col) + ColumnPadding;
    layout()->activate();
    const int chrome = width() - m_grid->viewport()->width();
    // Example: columns summing to 700 px, 40 px of frame and a 17 px scrollbar want 757. An
    // 800-wide window stays 800 because it only grows, and on a 1920-wide screen the cap is 1728.
    int wanted = std::max(width(), columnsWidth + chrome + m_grid->verticalScrollBar()->sizeHint().width());
    if (const QScreen* screen = this->screen())
        wanted = std::min(wanted, screen->availableGeometry().width() * 9 / 10);
    resize(wanted, height());
    // Padding is added only after the resize, because the sum above already counted it.
    for (int col = 0; col < m_model->columnCount(); ++col)
        m_grid->setColumnWidth(col, m_grid->columnWidth(col) + ColumnPadding);
    header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
}

bool DeclarationChooser::reread(int position)
{
    // Closing the box activates the chooser again; a failure is reported once, not in a loop.
    const bool read =
        guarded([&] { showRows(readRows(), position); },
                [&](const DbError& error) {
                    // A successful read resets m_lastReadFailed, so the next failure after a
                    // success is shown again.
                    if (!m_lastReadFailed)
                        m_context.messages.inform(errorBoxText(error), ErrorTitle, MsgIcon::None);
                });
    m_lastReadFailed = !read;
    return read;
}

void DeclarationChooser::showRows(QList<DeclarationRow> rows, int position)
{
    m_model->setRows(std::move(rows));
    // A re-read can bring longer texts (an order number just registered) than the columns hold.
    fitColumns();
    const int count = m_model->rowCount();
    m_grid->setEnabled(count > 0);
    if (count > 0)
        m_grid->setCurrentIndex(m_model->index(std::clamp(position, 0, count - 1), 0));
}

void DeclarationChooser::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // An activation that arrives after "&Salir" has hidden the chooser would fill the status bar
    // that leaving has just emptied.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !isEnabled() || !isVisible())
        return;
    // With no current row the position -1 becomes 0.
    reread(std::max(currentPosition(), 0));
    if (m_grid->isEnabled())
        m_grid->setFocus();
}

void DeclarationChooser::runAction()
{
    if (m_deleteMode)
        deleteSelected();
    else
        openDeclaration();
}

void DeclarationChooser::openDeclaration()
{
    if (!mayOpenDeclaration())
        return;
    const std::optional<DeclarationRow> row = selectedRow();
    if (!row || !m_windows.declaration)
        return;
    const int position = currentPosition();
    // Disabling stops activations and row changes from rereading or touching the status bar while
    // the declaration window is open; the single reread below replaces them.
    setEnabled(false);
    openFresh(m_context, [&] { return m_windows.declaration(*this, row, m_sent); });
    reread(position);
    setEnabled(true);
}

void DeclarationChooser::deleteSelected()
{
    const std::optional<DeclarationRow> row = selectedRow();
    if (!row)
        return;
    if (!m_context.messages.ask(ConfirmDeleteText, windowTitle(), MsgAnswer::No))
        return;
    const int position = currentPosition();
    // A DbError while deleting is shown under ErrorTitle, and the list is reread either way.
    guarded(m_context.messages, [&] { deleteDeclaration(*row); }, {ErrorTitle, MsgIcon::None});
    reread(position);
}

void DeclarationChooser::showSelected()
{
    const std::optional<DeclarationRow> row = selectedRow();
    if (row)
        m_statusBar.showDeclarant(row->ruc.trimmed(), row->nombre.trimmed(), m_context.session.numFormulario,
                                  row->periodMMYYYY());
}

void DeclarationChooser::reject()
{
    // Leaving clears the declarant but keeps the session's form on the bar.
    m_statusBar.showDeclarant(QString(), QString(), m_context.session.numFormulario, QString());
    QDialog::reject();
}
