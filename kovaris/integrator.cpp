/*
 * Sets up the integrator folder, its KV000.INI and the host database with the rows a fresh
 * platform has. initIntegrator creates the subfolders, copies the shipped resources, checks the
 * optional server address, writes the INI keys, then opens the database and creates it if needed.
 * A database without CONT counts as fresh and gets every table plus seedHostData. An existing one
 * gets only its missing tables and missing error texts. The fixed tables of declarants, banks and
 * error texts are the source of the seed rows.
 */
#include "integrator.h"

#include "configuration.h"
#include "importlog.h"
#include "inifile.h"
#include "integrity.h"
#include "lookups.h"
#include "sendregister.h"
#include "serveraddress.h"
#include "tabledefs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace integrator {

namespace {

// A seed row for CONT; every one is stored with document type 6.
struct Declarant {
    const char* ruc;
    const char* name;
    const char* user;
};

// seedDeclarants answers these RUCs in this order.
const Declarant declarants[] = {
    {"20100123453", "DISTRIBUIDORA ANDINA S.A.C.", "ADMIN"},
    {"20555666773", "COMBUSTIBLES DEL PACIFICO S.A.", "ADMIN"},
    {"10405060707", "QUISPE MAMANI JUAN CARLOS", "ADMIN"},
    {"20444333228", "GRIFOS LA ESTRELLA E.I.R.L.", "CONTADOR"},
};

struct Bank {
    const char* code;
    const char* name;
};

// Each code becomes a PARAM 004 argument; its name is padded to 36 characters and followed by "1".
const Bank banks[] = {
    {"00", "NINGUNO"},
    {"02", "BANCO DE CREDITO ANDINO"},
    {"03", "BANCO INTERAMERICANO DEL SUR"},
    {"09", "CAJA MUNICIPAL DEL NORTE"},
    {"11", "BANCO CONTINENTAL UNIDO"},
};

struct ErrorText {
    const char* code;
    const char* text;
};

// The platform's own texts; the import's refusal codes follow with the texts the import gives them.
const ErrorText errors[] = {
    {"0151", "La declaración ha sido grabada satisfactoriamente."},
    {"0152", "La declaración ha sido grabada, pero los datos de la forma de pago están incompletos."},
    {"0221", "El RUC del sujeto de percepción no puede ser igual al RUC del declarante"},
    {"0228", "El comprobante ya fue registrado"},
    {"0239", "El nombre contiene caracteres no permitidos"},
    {"0853", "Debe registrar el apellido paterno"},
    {"0854", "Debe registrar el apellido materno"},
    {"0855", "Debe registrar los nombres"},
    {"0868", "La fecha de emisión del comprobante de pago es posterior al período declarado"},
};

/// A PARAM 044 row laid out like the RUC row: description, short name from position 32,
/// length at 46-47, data kind at 128 (0 letters and digits, else digits) and length kind at
/// 130 (1 exact, 0 maximum).
QString documentTypeRow(const QString& description, const QString& shortName, int length, bool numeric,
                        bool exact)
{
    // Starting from DefaultRucParam keeps every column not replaced here as the RUC row has it.
    // Positions are 0-based: description 0-30, short name 31-44, length 45-46, kinds at 127 and
    // 129. leftJustified with truncation keeps each field, and so the row, at its width. For
    // example, length 8 is written "08".
    QString row = DefaultRucParam;
    row.replace(0, 31, description.leftJustified(31, QLatin1Char(' '), true));
    row.replace(31, 14, shortName.leftJustified(14, QLatin1Char(' '), true));
    row.replace(45, 2, QStringLiteral("%1").arg(length, 2, 10, QLatin1Char('0')));
    row[127] = numeric ? QLatin1Char('5') : QLatin1Char('0');
    row[129] = exact ? QLatin1Char('1') : QLatin1Char('0');
    return row;
}

void insertParam(HostDatabase& db, const QString& numero, const QString& argumento, const QString& funcion,
                 const QString& correl = QString())
{
    insertRow(db, QStringLiteral("PARAM"),
              {{QStringLiteral("Numero"), numero},
               {QStringLiteral("Argumento"), argumento},
               {QStringLiteral("Funcion"), funcion},
               {QStringLiteral("Correl_Param"), correl}});
}

/// Copies the files the module is shipped with (the sending directory, the help) into the
/// integrator folder, leaving any that are already there.
void installShippedFiles(const QString& folder)
{
    // Walks the :/integrator resource tree, subfolders included.
    QDirIterator it(QStringLiteral(":/integrator"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = source.mid(QStringLiteral(":/integrator/").size());
        // The folder already ends with "/", so the resource's relative path is simply appended.
        const QString target = folder + relative;
        // The target's folder is created even when the file is already there.
        QDir().mkpath(QFileInfo(target).absolutePath());
        // An existing file is left alone, so a rerun keeps any changes made to it.
        if (QFileInfo::exists(target))
            continue;
        if (!QFile::copy(source, target))
            throw SetupError(QStringLiteral("No se pudo copiar ") + relative + QStringLiteral(" en ") +
                             folder);
        // Files copied from resources come out read-only; the owner gets write access back so they
        // can be changed later.
        QFile::setPermissions(target,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}

} // namespace

QStringList seedDeclarants()
{
    QStringList result;
    for (const Declarant& d : declarants)
        result.append(QLatin1String(d.ruc));
    return result;
}

void createHostTables(HostDatabase& db)
{
    // Each table is checked on its own, so a rerun creates only the missing ones; the sendings
    // table is handled apart from hostTables.
    for (const TableDef& table : hostTables())
        if (!db.hasTable(table.name))
            createTable(db, table);
    if (!db.hasTable(sendingsTable().name))
        createTable(db, sendingsTable());
}

void seedHostData(HostDatabase& db)
{
    // All seed rows are committed together or not at all.
    Transaction transaction(db);
    // Type 6 matches the PARAM 044 row with argument "6" below, which uses DefaultRucParam
    // unchanged.
    for (const Declarant& d : declarants)
        insertRow(db, QStringLiteral("CONT"),
                  {{QStringLiteral("Tip_doc_d"), 6},
                   {QStringLiteral("Doc_id_d"), QLatin1String(d.ruc)},
                   {QStringLiteral("Nombre"), QString::fromUtf8(d.name)},
                   {QStringLiteral("Usuario"), QLatin1String(d.user)}});
    insertRow(db, QStringLiteral("CLAVES"),
              {{QStringLiteral("Usuario"), DefaultUser},
               {QStringLiteral("Nombre"), QStringLiteral("Administrador")},
               {QStringLiteral("Tipo"), QStringLiteral("0")}});
    insertRow(db, QStringLiteral("CLAVES"),
              {{QStringLiteral("Usuario"), OtherUser},
               {QStringLiteral("Nombre"), QStringLiteral("Contador externo")},
               {QStringLiteral("Tipo"), QStringLiteral("1")}});
    for (const Bank& b : banks)
        insertParam(db, QStringLiteral("004"), QLatin1String(b.code),
                    QString::fromUtf8(b.name).leftJustified(36) + QStringLiteral("1"));
    insertParam(
        db, QStringLiteral("044"), QStringLiteral("1"),
        documentTypeRow(QStringLiteral("DOC. NACIONAL DE IDENTIDAD"), QStringLiteral("DNI"), 8, true, true));
    insertParam(db, QStringLiteral("044"), QStringLiteral("4"),
                documentTypeRow(QStringLiteral("CARNET DE EXTRANJERIA"), QStringLiteral("CARNET EXT."), 12,
                                false, false));
    insertParam(db, QStringLiteral("044"), QStringLiteral("6"), DefaultRucParam);
    insertParam(db, QStringLiteral("044"), QStringLiteral("7"),
                documentTypeRow(QStringLiteral("PASAPORTE"), QStringLiteral("PASAPORTE"), 12, false, false));
    addErrorTexts(db);
    transaction.commit();
}

void addErrorTexts(HostDatabase& db)
{
    QList<std::pair<QString, QString>> texts;
    for (const ErrorText& e : errors)
        texts.append({QLatin1String(e.code), QString::fromUtf8(e.text)});
    // The platform texts come first, then the import's refusal codes.
    texts += importCodeTexts();
    Transaction transaction(db);
    // A code that ERROR already holds keeps its existing text.
    for (const auto& [code, text] : texts)
        if (!errorText(db, code))
            insertRow(db, QStringLiteral("ERROR"),
                      {{QStringLiteral("CodError"), code}, {QStringLiteral("DescError"), text}});
    transaction.commit();
}

InitResult initIntegrator(const QString& folderArg, const QString& iniFolder, const QString& serverAddress)
{
    // An absolute path ending in "/" lets later code append subfolder and file names directly.
    QString folder = QDir(folderArg).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // mkpath succeeds when the folder already exists, so reruns do not fail here.
    for (const char* sub : {"RPT", "TMP", "tmp", "0947"})
        if (!QDir().mkpath(folder + QLatin1String(sub)))
            throw SetupError(QStringLiteral("No se pudo crear la carpeta ") + folder + QLatin1String(sub));
    installShippedFiles(folder);

    InitResult result;
    result.folder = folder;
    const bool onServer = !serverAddress.isEmpty();
    // The address is checked before the INI file is written or any database is opened.
    if (onServer && !parseServerAddress(serverAddress))
        throw SetupError(QStringLiteral("La dirección del servidor no es válida: ") + serverAddress +
                         QStringLiteral(" (postgresql://usuario@servidor:puerto/base)"));
    result.databasePath = onServer ? serverAddress : folder + DatabaseName;
    // For a server, whether the database already existed is known only after connecting; it is set
    // further on.
    result.alreadyExisted = !onServer && QFileInfo::exists(result.databasePath);

    if (!QDir().mkpath(iniFolder))
        throw SetupError(QStringLiteral("No se pudo crear la carpeta ") + iniFolder);
    IniFile ini(QDir(iniFolder).filePath(QStringLiteral("KV000.INI")));
    if (!ini.load())
        throw SetupError(QStringLiteral("No se puede leer ") + ini.path());
    // The chain stops at the first failed write. SysUser is written only when it is empty, so an
    // existing user is kept.
    const bool written = ini.setValue(kovaini::Section, kovaini::SysPath, folder) &&
                         ini.setValue(kovaini::Section, kovaini::DBPath, folder) &&
                         ini.setValue(kovaini::Section, kovaini::DBName, onServer ? serverAddress : DatabaseName) &&
                         (!ini.value(kovaini::Section, kovaini::SysUser).isEmpty() ||
                          ini.setValue(kovaini::Section, kovaini::SysUser, DefaultUser));
    if (!written)
        throw SetupError(
            QStringLiteral("No se puede escribir ") + ini.path() +
            (ini.errorString().isEmpty() ? QString() : QStringLiteral(": ") + ini.errorString()));

    HostDatabase::Options options;
    options.create = true;
    std::unique_ptr<HostDatabase> db = HostDatabase::open(result.databasePath, options);
    // CONT's absence marks a fresh database; one that has CONT but lacks other tables gets those
    // tables without seed rows.
    const bool fresh = !db->hasTable(QStringLiteral("CONT"));
    if (onServer)
        result.alreadyExisted = !fresh;
    createHostTables(*db);
    if (fresh)
        seedHostData(*db);
    else
        addErrorTexts(*db);
    return result;
}

} // namespace integrator
