#pragma once

#include <QString>

/// The process-wide values of a program, created once by its main and passed by reference:
/// what LeeConfiguracion reads from KV000.INI, and the form the program files. The declaration
/// a window edits is no part of it: the declaration window owns it and passes it on.
struct Session {
    // From KV000.INI.
    QString rutaSistema;    ///< integrator folder, ends with a separator when SysPath does
    QString rutaReportes;   ///< rutaSistema + "RPT"
    QString rutaBaseDatos;  ///< DBPath + DBName
    QString usuarioSistema; ///< SysUser

    /// The form this program files; every list and key of the program is for it.
    QString numFormulario = QStringLiteral("0947");
};
