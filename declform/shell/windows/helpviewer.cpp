/*
 * Shows the help file in a dialog of the module's own, with a text browser under a toolbar of
 * back, forward and contents actions. The browser's history signals enable the back and forward
 * actions, and their triggers step the browser through its history. Contents reloads the file
 * without the topic's anchor. The dialog is used when the desktop cannot show HTML itself.
 */
#include "helpviewer.h"

#include <QAction>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

const QString HelpViewer::Caption = QStringLiteral("Ayuda - 0947 Agentes de Percepción");

HelpViewer::HelpViewer(const QUrl& url, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(Caption);
    // Adds a maximise button to the dialog's title bar.
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* back = toolbar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Atrás"));
    back->setObjectName(QStringLiteral("cmdAtras"));
    back->setShortcut(QKeySequence::Back);
    QAction* forward =
        toolbar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Adelante"));
    forward->setObjectName(QStringLiteral("cmdAdelante"));
    forward->setShortcut(QKeySequence::Forward);
    QAction* contents =
        toolbar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Contenido"));
    contents->setObjectName(QStringLiteral("cmdContenido"));
    layout->addWidget(toolbar);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("txtAyuda"));
    // Links to outside pages are handed to the desktop instead of being loaded in the browser.
    m_browser->setOpenExternalLinks(true);
    layout->addWidget(m_browser, 1);

    // Both actions start disabled because the browser has no history yet; the two connections
    // below switch them on as soon as history exists.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    // The topic's anchor is removed, so a url ending in "#ctx12" becomes the same file at its top.
    connect(contents, &QAction::triggered, m_browser, [this, url] {
        QUrl top = url;
        top.setFragment(QString());
        m_browser->setSource(top);
    });

    m_browser->setSource(url);
    resize(760, 640);
}

// Answers the page now shown, which can differ from the url given after links or back and forward
// have been used.
QUrl HelpViewer::source() const
{
    return m_browser->source();
}
