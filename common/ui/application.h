#pragma once

#include <QCoreApplication>
#include <memory>

class QTranslator;

/// The application object of a program that mostly runs without windows: a QApplication
/// when a display server is there (so its message boxes can show), a QCoreApplication
/// otherwise. Qt's own texts (standard buttons, print and file dialogs) are in Spanish.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv);

/// Installs Qt's Spanish translations on the application, so the standard buttons read
/// "Aceptar", "Cancelar", "Sí", "No" and the print and file dialogs speak Spanish. Answers the
/// installed translator, owned by the application, or nullptr when the translation files are
/// not installed (the texts then stay in English).
QTranslator* installSpanishTranslations(QCoreApplication& app);
