#pragma once

#include "hostdatabase.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <array>
#include <optional>
#include <vector>

/// One field of a row as the integrity code reads it: the column's declared type decides the
/// text form of the value.
struct TypedValue {
    QString declaredType; ///< "BYTE", "INTEGER", "TEXT", "DATE", ... as HostDatabase::columns gives it
    QVariant value;
};

/// Text form of a field for the integrity code: integers and numbers in plain decimal form,
/// dates as "yyyymmdd", texts trimmed, anything else (null included) empty.
QString integrityText(const TypedValue& field);

/// The 6-character integrity code of a row whose fields are given in the table's column
/// order, the last being the code's own column. The first `keyCount` fields are summed as
/// numbers (A); every other field but the last adds position x Windows-1252 code of each of
/// its characters (B). The answer is the last three digits of A and of B.
QString CodigoControl(const QList<TypedValue>& row, int keyCount);

/// The same for a row about to be stored in `table`, its values given by column name (any
/// case); the column order and types are read from the database itself.
QString CodigoControl(HostDatabase& db, const QString& table, const QVariantMap& values, int keyCount);

/// The layout the SQL function codigo_control(layout, field1, ..., fieldN) reads (see
/// sqlfunctions.h): the number of key fields and the declared type of every column of `table`
/// before its code, in order. An INSERT ... SELECT binds it once and lets the engine compute the
/// code of every row it copies.
QString integrityLayout(HostDatabase& db, const QString& table, int keyCount);

/// A field as the database engine hands it to a function, read in place: its text (UTF-8,
/// `size` bytes) is the engine's and is not copied.
struct EngineField {
    enum Type { Null, Integer, Text, Other };
    Type type = Null;
    qint64 integer = 0;
    const char* text = nullptr;
    qsizetype size = 0;
};

/// The fields of a table before its code, their kinds resolved once for the many rows of a
/// copy. codigo_control computes most codes through it without building a QVariant or a
/// QString per field.
class IntegrityLayout {
public:
    IntegrityLayout(const QStringList& declaredTypes, int keyCount);
    qsizetype size() const { return qsizetype(m_kinds.size()); }
    /// The code of a row whose fields are all in the forms the module stores: whole numbers,
    /// ASCII texts, "yyyy-MM-dd" dates. Any other field needs the general reading, and the
    /// answer is nullopt: the caller then asks CodigoControl, which gives the same code.
    std::optional<std::array<char, 6>> quickCode(const EngineField* fields) const;

private:
    std::vector<unsigned char> m_kinds;
    int m_keyCount;
};

/// Inserts a row, binding every value; columns not given are stored as null. When the table's
/// definition carries an integrity code, the row's "cnumero" is computed first.
void insertRow(HostDatabase& db, const QString& table, QVariantMap values);
