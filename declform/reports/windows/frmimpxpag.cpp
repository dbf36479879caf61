/*
 * Asks for the first and last page of a report whose page count is known, then opens the preview
 * of just those pages. The constructor builds the rows (read-only total, warning, two page boxes
 * and two buttons). It chains Enter from the first box to the last and on to Preliminar, and
 * starts with focus on the first box, which holds 1. preliminar checks both texts against
 * m_totalPages with checkPageRange before passing the range to MuestraReporte in preview mode. It
 * never closes the dialog, so one range after another can be previewed until Cancelar rejects it.
 */
#include "frmimpxpag.h"

#include "appcontext.h"
#include "messages.h"
#include "muestrareporte.h"
#include "pagerange.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
const QString Warning = QStringLiteral("Si su consulta contiene más de 10 páginas puede\n"
                                       "ocasionar la caida del programa debido a la saturación de \n"
                                       "la memoria de la computadora.\n"
                                       "Se recomienda imprimir en rangos no mayores a 10 páginas.");

// The validator accepts zero to five digits, so an empty box is allowed while typing and
// completeness is left to checkPageRange. The validator is parented to the box and goes with it.
QLineEdit* pageBox(const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), box));
    box->setMaximumWidth(70);
    box->setAlignment(Qt::AlignRight);
    return box;
}

// The index becomes part of the object name, so index 1 gives "cmdAccion_1".
QPushButton* actionButton(int index, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("cmdAccion_") + QString::number(index));
    // Enter in the page boxes moves the focus instead of pressing a button.
    button->setAutoDefault(false);
    return button;
}
} // namespace

frmImpxPag::frmImpxPag(AppContext& ctx, const QString& fileName, int totalPages, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_fileName(fileName), m_totalPages(totalPages)
{
    setObjectName(QStringLiteral("frmImpxPag"));
    setWindowTitle(QStringLiteral("Impresión de ") + QString::number(totalPages) +
                   QStringLiteral(" páginas"));

    // With NoFocus, Tab passes over the total, which only echoes the constructor's totalPages.
    auto* total = new QLineEdit(QString::number(totalPages), this);
    total->setObjectName(QStringLiteral("txtTotPaginas"));
    total->setReadOnly(true);
    total->setFocusPolicy(Qt::NoFocus);
    total->setMaximumWidth(70);
    total->setAlignment(Qt::AlignRight);
    auto* totalLine = new QHBoxLayout;
    totalLine->addWidget(new QLabel(QStringLiteral("El reporte generado contiene"), this));
    totalLine->addWidget(total);
    totalLine->addWidget(new QLabel(QStringLiteral("páginas."), this));
    totalLine->addStretch();

    auto* warning = new QLabel(Warning, this);
    warning->setObjectName(QStringLiteral("lblInformacion"));

    // The first box starts at 1 and the last starts empty; both are judged only when Preliminar is
    // pressed.
    m_desde = pageBox(QStringLiteral("txtPagDesde"), this);
    m_desde->setText(QStringLiteral("1"));
    m_hasta = pageBox(QStringLiteral("txtPagHasta"), this);
    // The ampersand makes Alt+D and Alt+H shortcuts that move focus to the buddy box.
    auto* desdeLabel = new QLabel(QStringLiteral("&Desde :"), this);
    desdeLabel->setBuddy(m_desde);
    auto* hastaLabel = new QLabel(QStringLiteral("&Hasta :"), this);
    hastaLabel->setBuddy(m_hasta);
    auto* pagesLine = new QHBoxLayout;
    pagesLine->addWidget(desdeLabel);
    pagesLine->addWidget(m_desde);
    pagesLine->addSpacing(24);
    pagesLine->addWidget(hastaLabel);
    pagesLine->addWidget(m_hasta);
    pagesLine->addStretch();

    QPushButton* preliminar = actionButton(0, QStringLiteral("&Preliminar"), this);
    QPushButton* cancelar = actionButton(1, QStringLiteral("&Cancelar"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(preliminar);
    buttons->addWidget(cancelar);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(totalLine);
    layout->addWidget(warning);
    layout->addSpacing(8);
    layout->addLayout(pagesLine);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter in a page box moves on like Tab.
    connect(m_desde, &QLineEdit::returnPressed, m_hasta, qOverload<>(&QWidget::setFocus));
    // Enter on the last box only focuses Preliminar, so the preview never starts before both
    // numbers have been typed.
    connect(m_hasta, &QLineEdit::returnPressed, preliminar, qOverload<>(&QWidget::setFocus));
    connect(preliminar, &QPushButton::clicked, this, &frmImpxPag::preliminar);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    m_desde->setFocus();
}

void frmImpxPag::preliminar()
{
    // An empty result means the two texts form a valid range for m_totalPages; otherwise it
    // carries the message and which of the two boxes is at fault.
    if (const auto problem = checkPageRange(m_desde->text(), m_hasta->text(), m_totalPages)) {
        m_ctx.messages.inform(problem->message, windowTitle(), MsgIcon::Critical);
        // Selecting the whole text of the faulty box lets the user type over the bad number at
        // once.
        QLineEdit* field = problem->field == PageRangeField::First ? m_desde : m_hasta;
        field->setFocus();
        field->selectAll();
        return;
    }
    // The range is built only after the check has passed. MuestraReporte shows the preview
    // modally, so this returns when the preview closes and this dialog stays up for another range.
    MuestraReporte(m_ctx, m_fileName, PreviewMode, pageRangeOf(m_desde->text(), m_hasta->text()), this,
                   m_pdfName, m_sentDeclarations);
}
