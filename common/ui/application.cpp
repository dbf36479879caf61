/*
 * Creates the application object, a QApplication only when hasDisplay reports a display, and
 * installs Qt's Spanish qtbase translation on it before returning it.
 */
#include "application.h"

#include "windowsystem.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv)
{
    std::unique_ptr<QCoreApplication> app;
    if (hasDisplay())
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    installSpanishTranslations(*app);
    return app;
}

QTranslator* installSpanishTranslations(QCoreApplication& app)
{
    // The translator lives as long as the application that owns it.
    auto* translator = new QTranslator(&app);
    // If the translation file is missing or installing it is refused, the translator is deleted at
    // once, so no unused child stays on the application.
    if (!translator->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}
