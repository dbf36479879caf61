/*
 * Main window of the integrator: it reads the integrator's INI file to show the installed folder,
 * database and user, and offers buttons to open the 0947 module, run its installer, send a
 * declaration and stop the modules. refresh() is the only place that reads the INI, enables the
 * controls and sets the stop check box from the flag file. The constructor and setModulesStopped
 * both end by calling it. Each send reads the configuration and opens the database again, then
 * hands both to a modal SendDialog that lives only while it runs.
 */
#include "kovariswindow.h"

#include "configuration.h"
#include "hostutilities.h"
#include "inifile.h"
#include "launcher.h"
#include "messages.h"
#include "opendb.h"
#include "serveraddress.h"
#include "senddialog.h"
#include "session.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString Title = QStringLiteral("Kovaris");
}

// The Messages object is kept by reference, so it must outlive the window.
KovarisWindow::KovarisWindow(Messages& messages, QWidget* parent) : QMainWindow(parent), m_messages(messages)
{
    setWindowTitle(Title);
    setObjectName(QStringLiteral("KovarisWindow"));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* heading = new QLabel(QStringLiteral("<b>Integrador KOVA</b> — declaraciones de VALDEX"), central);
    m_folderLabel = new QLabel(central);
    m_folderLabel->setObjectName(QStringLiteral("LblIntegrador"));
    m_folderLabel->setWordWrap(true);
    m_folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* module = new QGroupBox(QStringLiteral("Formulario 0947 - Agentes de Percepción"), central);
    auto* moduleLayout = new QVBoxLayout(module);
    m_moduleButton = new QPushButton(QStringLiteral("&Abrir el módulo 0947"), module);
    m_moduleButton->setObjectName(QStringLiteral("CmdModulo"));
    m_installButton = new QPushButton(QStringLiteral("&Instalar o actualizar el módulo 0947"), module);
    m_installButton->setObjectName(QStringLiteral("CmdInstalar"));
    m_sendButton = new QPushButton(QStringLiteral("&Enviar declaración"), module);
    m_sendButton->setObjectName(QStringLiteral("CmdEnviar"));
    moduleLayout->addWidget(m_moduleButton);
    moduleLayout->addWidget(m_sendButton);
    moduleLayout->addWidget(m_installButton);

    m_stopCheck =
        new QCheckBox(QStringLiteral("&Detener los módulos (no se permite iniciar acciones)"), central);
    m_stopCheck->setObjectName(QStringLiteral("ChkDetener"));

    auto* quit = new QPushButton(QStringLiteral("&Salir"), central);
    layout->addWidget(heading);
    layout->addWidget(m_folderLabel);
    layout->addWidget(module);
    layout->addWidget(m_stopCheck);
    layout->addStretch();
    layout->addWidget(quit, 0, Qt::AlignRight);
    setCentralWidget(central);
    resize(520, 320);

    // The signals are connected before refresh() runs, and refresh() needs every control to exist
    // already, because it enables or disables them.
    connect(m_moduleButton, &QPushButton::clicked, this, &KovarisWindow::openModule);
    connect(m_installButton, &QPushButton::clicked, this, &KovarisWindow::runInstaller);
    connect(m_sendButton, &QPushButton::clicked, this, &KovarisWindow::sendDeclaration);
    connect(m_stopCheck, &QCheckBox::toggled, this, &KovarisWindow::setModulesStopped);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    refresh();
}

void KovarisWindow::refresh()
{
    IniFile ini(kovaIniPath());
    // m_folder is empty when the INI file is missing, cannot be loaded or has no SysPath. That
    // empty value is the "not installed" state, and in that state every action is disabled.
    m_folder = ini.exists() && ini.load() ? ini.value(kovaini::Section, kovaini::SysPath) : QString();
    const bool ready = !m_folder.isEmpty();
    if (ready) {
        // A server's address is shown as written, without its password.
        const QString dbName = ini.value(kovaini::Section, kovaini::DBName);
        const std::optional<ServerAddress> server = parseServerAddress(dbName);
        // There are three cases. An address that parses shows display(). A value that looks like a
        // server address but does not parse shows only its text up to and including "://" plus an
        // ellipsis, so nothing after the scheme appears. Anything else is a file, shown as DBPath
        // + DBName, e.g. "/data/" + "KOVA.db" gives "/data/KOVA.db".
        const QString database = server ? server->display()
                                 : isServerAddress(dbName)
                                     ? dbName.left(dbName.indexOf(QLatin1String("://")) + 3) + QStringLiteral("…")
                                     : ini.value(kovaini::Section, kovaini::DBPath) + dbName;
        m_folderLabel->setText(QStringLiteral("Carpeta del integrador: %1\nBase de datos: %2\nUsuario: %3")
                                   .arg(m_folder, database, ini.value(kovaini::Section, kovaini::SysUser)));
    } else {
        m_folderLabel->setText(
            QStringLiteral("No hay un integrador instalado (%1). Ejecute \"kovaris init CARPETA\".")
                .arg(kovaIniPath()));
    }
    m_moduleButton->setEnabled(ready);
    m_installButton->setEnabled(ready);
    m_sendButton->setEnabled(ready);
    m_stopCheck->setEnabled(ready);
    // The blocker stops setChecked from emitting toggled. Without it, setModulesStopped would run
    // again, create or remove the flag, and call refresh() once more.
    const QSignalBlocker blocker(m_stopCheck);
    m_stopCheck->setChecked(ready && QFileInfo::exists(HostUtilities::stopFlagPath(m_folder)));
}

void KovarisWindow::runInstaller()
{
    // runProgram blocks until the installer ends, so the wait cursor covers that time and is
    // restored before any message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ProgramRun run = runProgram(QStringLiteral("declsetup"), {});
    QApplication::restoreOverrideCursor();
    // A program that did not start carries its error in run.output. A nonzero exit code gets the
    // output appended after the failure text.
    if (!run.started)
        m_messages.inform(run.output, Title, MsgIcon::Critical);
    else if (run.exitCode == 0)
        m_messages.inform(QStringLiteral("El módulo 0947 quedó instalado y actualizado."), Title);
    else
        m_messages.inform(QStringLiteral("La instalación del módulo 0947 no terminó bien.\n\n") + run.output,
                          Title, MsgIcon::Critical);
}

void KovarisWindow::openModule()
{
    QString error;
    // startProgram is not waited on, so only a failure to start the module is reported.
    if (!startProgram(QStringLiteral("declform"), {}, &error))
        m_messages.inform(error, Title, MsgIcon::Critical);
}

void KovarisWindow::setModulesStopped(bool stopped)
{
    const QString flag = HostUtilities::stopFlagPath(m_folder);
    if (stopped) {
        QFile file(flag);
        // The flag is simply the file's existence. Opening it for writing creates it empty, and
        // the QFile closes it when it goes out of scope.
        if (!file.open(QIODevice::WriteOnly))
            m_messages.inform(QStringLiteral("No se pudo crear ") + flag, Title, MsgIcon::Critical);
    } else {
        QFile::remove(flag);
    }
    // refresh() reads the flag file back, so the check box shows the real state even when creating
    // or removing the file failed.
    refresh();
}

void KovarisWindow::sendDeclaration()
{
    // The configuration and the database are read again on each click, so INI changes made since
    // the window opened take effect. Each error type gets its own message, and in both cases no
    // dialog is shown.
    Session session;
    std::unique_ptr<HostDatabase> db;
    try {
        LeeConfiguracion(session);
        db = AbreBaseDatos(session);
    } catch (const ConfigError& e) {
        m_messages.inform(e.message(), Title, MsgIcon::Critical);
        return;
    } catch (const DbError& e) {
        m_messages.inform(openErrorText(e), OpenErrorTitle, MsgIcon::Critical);
        return;
    }
    // The dialog holds references to the local session and database, which stay alive through
    // exec() and are released when this method returns.
    SendDialog dialog(session, *db, m_messages, this);
    dialog.exec();
}
