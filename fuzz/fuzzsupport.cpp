/*
 * Gives every fuzz target one Qt application object and one temporary folder for the files the
 * readers take by path. initialize must run first, because folder and writeFile use the folder it
 * creates.
 */
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace fuzzsupport {

namespace {
// The fuzzer owns main(); these live until it exits.
std::unique_ptr<QCoreApplication> application;
std::unique_ptr<QTemporaryDir> temporary;
} // namespace

void initialize(int* argc, char*** argv)
{
    // Repeat calls do nothing and keep the first arguments.
    if (application)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // UTC keeps dates the same whatever zone the host is in.
    qputenv("TZ", "UTC");
    application = std::make_unique<QCoreApplication>(*argc, *argv);
    temporary = std::make_unique<QTemporaryDir>();
    if (!temporary->isValid())
        std::abort();
    // At exit, the folder goes before the application, the reverse of their creation order.
    std::atexit([] {
        temporary.reset();
        application.reset();
    });
}

QString folder()
{
    return temporary->path();
}

QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = folder() + QLatin1Char('/') + name;
    QFile file(path);
    // A failed open or a short write aborts, so no target ever reads a partial file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    return path;
}

} // namespace fuzzsupport
