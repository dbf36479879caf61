#pragma once

#include "declarationperiod.h"

#include <QString>
#include <QStringList>

/// What declimport is asked to do.
struct ImportArgs {
    bool help = false;
    bool validar = false;   ///< check every line, store nothing
    QString modalidad;      ///< modality code or number of a new declaration; empty when not given
    bool rectifica = false; ///< a new declaration rectifies an earlier one
    QString rechazos;       ///< where to write the refused lines as CSV (absolute); empty when not asked
    QString ruc;
    Period period;
    QStringList files; ///< absolute paths

    /// Reads the arguments after the program's name; paths are made absolute against the
    /// current folder. Throws CommandLineError.
    static ImportArgs parse(const QStringList& arguments);
};

/// How to call declimport and what its exit statuses mean.
QString importUsage();
