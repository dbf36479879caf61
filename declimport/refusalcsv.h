#pragma once

#include "importrun.h"
#include "linereader.h"

#include <QSaveFile>
#include <QString>

/// The refused lines of a run as a CSV file for the system the files come from: UTF-8, one
/// line each after the header "file,line,field,code,text,content". The file appears whole
/// when commit() succeeds, or not at all.
class RefusalCsv {
public:
    /// Starts the file; throws FileError when it cannot be created.
    explicit RefusalCsv(const QString& path);
    /// Adds one refused line of the import file `file`. Throws FileError.
    void add(const QString& file, const RefusedLine& refusal, FileEncoding encoding);
    /// Puts the file in place. Throws FileError.
    void commit();

private:
    void writeRecord(const QStringList& fields);

    QSaveFile m_file;
};

/// A CSV field: quoted when it holds a comma, a quote or a line end, its quotes doubled.
QString csvField(const QString& text);
