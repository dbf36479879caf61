#include "sqlfunctions.h"

#include "dberror.h"
#include "hostdatabase.h"
#include "integrity.h"
#include "money.h"
#include "vbformat.h"

#include <QDate>
#include <QSqlDriver>
#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <openssl/evp.h>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace {

void registerSaveFunctions(sqlite3* db);

/// An amount text as the checks read it: blank, a number, or not a number.
struct Amount {
    enum Kind { Blank, Number, Bad };
    Kind kind = Blank;
    std::int64_t units = 0;
};

bool isAsciiDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

/// The common stored form "-1234.50" read straight from its bytes: an optional minus, at most
/// 14 integer digits and 4 decimals, at least one digit. Anything else is left to numericValue.
std::optional<std::int64_t> plainUnits(const unsigned char* text, int size)
{
    int i = 0;
    const bool negative = size > 0 && text[0] == '-';
    if (negative)
        ++i;
    std::int64_t whole = 0;
    int wholeDigits = 0;
    for (; i < size && isAsciiDigit(text[i]); ++i, ++wholeDigits) {
        if (wholeDigits == 14)
            return std::nullopt;
        whole = whole * 10 + (text[i] - '0');
    }
    std::int64_t fraction = 0;
    int fractionDigits = 0;
    if (i < size && text[i] == '.') {
        for (++i; i < size && isAsciiDigit(text[i]); ++i, ++fractionDigits) {
            if (fractionDigits == 4)
                return std::nullopt;
            fraction = fraction * 10 + (text[i] - '0');
        }
    }
    if (i != size || wholeDigits + fractionDigits == 0)
        return std::nullopt;
    for (int d = fractionDigits; d < 4; ++d)
        fraction *= 10;
    const std::int64_t units = whole * Money::Scale + fraction;
    return negative ? -units : units;
}

Amount readAmount(sqlite3_value* value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return {};
    const auto* text = sqlite3_value_text(value);
    const int size = sqlite3_value_bytes(value);
    if (!text)
        return {};
    if (const std::optional<std::int64_t> units = plainUnits(text, size))
        return {Amount::Number, *units};
    const QString trimmed = QString::fromUtf8(reinterpret_cast<const char*>(text), size).trimmed();
    if (trimmed.isEmpty())
        return {};
    const std::optional<Money> money = numericValue(trimmed);
    if (!money)
        return {Amount::Bad, 0};
    return {Amount::Number, money->units()};
}

struct AmountSum {
    std::uint64_t units; // wraps as the row-by-row sum of Money would
    bool bad;
};

void amountSumStep(sqlite3_context* context, int, sqlite3_value** argv)
{
    auto* sum = static_cast<AmountSum*>(sqlite3_aggregate_context(context, sizeof(AmountSum)));
    if (!sum) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const Amount amount = readAmount(argv[0]);
    if (amount.kind == Amount::Bad)
        sum->bad = true;
    else
        sum->units += std::uint64_t(amount.units);
}

void amountSumFinal(sqlite3_context* context)
{
    // No row at all leaves the context unallocated: an empty set sums to zero.
    const auto* sum = static_cast<AmountSum*>(sqlite3_aggregate_context(context, 0));
    if (sum && sum->bad)
        sqlite3_result_null(context);
    else
        sqlite3_result_int64(context, sum ? std::int64_t(sum->units) : 0);
}

void amountBad(sqlite3_context* context, int, sqlite3_value** argv)
{
    sqlite3_result_int(context, readAmount(argv[0]).kind == Amount::Bad ? 1 : 0);
}

/// A value as the database driver hands it to the code, so the integrity code reads the same.
QVariant variantOf(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), sqlite3_value_bytes(value));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                 sqlite3_value_bytes(value));
    }
}

/// What codigo_control reads from its first argument "keyCount:TYPE,TYPE,...".
struct Layout {
    int keyCount = 0;
    QStringList types;
    IntegrityLayout quick{types, keyCount};
};

void deleteLayout(void* layout)
{
    delete static_cast<Layout*>(layout);
}

void codigoControl(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc < 1) {
        sqlite3_result_error(context, "codigo_control: falta la disposición de la tabla", -1);
        return;
    }
    // The layout is one constant of the statement: read once, kept with it.
    auto* layout = static_cast<Layout*>(sqlite3_get_auxdata(context, 0));
    if (!layout) {
        const QString text = variantOf(argv[0]).toString();
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        sqlite3_set_auxdata(context, 0,
                            new Layout{text.left(colon).toInt(), text.mid(colon + 1).split(QLatin1Char(','))},
                            deleteLayout);
        layout = static_cast<Layout*>(sqlite3_get_auxdata(context, 0));
    }
    if (!layout || layout->types.size() != argc - 1) {
        sqlite3_result_error(context, "codigo_control: los campos no corresponden a la tabla", -1);
        return;
    }
    QVarLengthArray<EngineField, 32> fields(argc - 1);
    for (int i = 1; i < argc; ++i) {
        EngineField& f = fields[i - 1];
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
            f.type = EngineField::Integer;
            f.integer = sqlite3_value_int64(argv[i]);
            break;
        case SQLITE_TEXT:
            f.type = EngineField::Text;
            f.text = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
            f.size = sqlite3_value_bytes(argv[i]);
            break;
        default:
            f.type = EngineField::Other;
        }
    }
    if (const std::optional<std::array<char, 6>> code = layout->quick.quickCode(fields.constData())) {
        sqlite3_result_text(context, code->data(), int(code->size()), SQLITE_TRANSIENT);
        return;
    }
    QList<TypedValue> row;
    row.reserve(argc);
    for (int i = 1; i < argc; ++i)
        row.append({layout->types.at(i - 1), variantOf(argv[i])});
    row.append(TypedValue{}); // the code's own column
    const QByteArray code = CodigoControl(row, layout->keyCount).toUtf8();
    sqlite3_result_text(context, code.constData(), int(code.size()), SQLITE_TRANSIENT);
}

/// What row_stamp keeps between rows: the sum of the rows' digests as one 256-bit number
/// (four 64-bit words, least significant first) and how many rows were added.
struct RowStampSum {
    std::uint64_t words[4];
    std::uint64_t rows;
};

/// A row's values written one after the other so that no two different values, nor two
/// different lists of values, read alike: a type tag, then the value (numbers in fixed width,
/// texts and blobs after their length).
class RowBytes {
public:
    void clear() { m_size = 0; }
    const unsigned char* data() const { return m_bytes.data(); }
    std::size_t size() const { return m_size; }
    void add(sqlite3_value* value)
    {
        const int type = sqlite3_value_type(value);
        const unsigned char tag = static_cast<unsigned char>(type);
        append(&tag, 1);
        switch (type) {
        case SQLITE_INTEGER:
            addWord(std::uint64_t(sqlite3_value_int64(value)));
            break;
        case SQLITE_FLOAT: {
            const double number = sqlite3_value_double(value);
            std::uint64_t word;
            std::memcpy(&word, &number, sizeof word);
            addWord(word);
            break;
        }
        case SQLITE_NULL:
            break;
        default: {
            const auto* data = static_cast<const unsigned char*>(
                type == SQLITE_BLOB ? sqlite3_value_blob(value) : sqlite3_value_text(value));
            const int size = sqlite3_value_bytes(value);
            addWord(std::uint64_t(size));
            if (size > 0)
                append(data, std::size_t(size));
        }
        }
    }

private:
    void addWord(std::uint64_t word)
    {
        unsigned char bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<unsigned char>(word >> (8 * i));
        append(bytes, sizeof bytes);
    }
    void append(const unsigned char* bytes, std::size_t count)
    {
        if (m_size + count > m_bytes.size())
            m_bytes.resize(std::max(m_bytes.size() * 2, m_size + count));
        std::memcpy(m_bytes.data() + m_size, bytes, count);
        m_size += count;
    }
    std::vector<unsigned char> m_bytes;
    std::size_t m_size = 0;
};

/// SHA-256 of one row at a time, the digest fetched once per thread.
class RowDigest {
public:
    RowDigest() : m_sha256(EVP_MD_fetch(nullptr, "SHA256", nullptr)), m_context(EVP_MD_CTX_new()) {}
    ~RowDigest()
    {
        EVP_MD_CTX_free(m_context);
        EVP_MD_free(m_sha256);
    }
    RowDigest(const RowDigest&) = delete;
    RowDigest& operator=(const RowDigest&) = delete;

    bool digest(const RowBytes& row, unsigned char (&digest)[32])
    {
        unsigned int size = 0;
        return m_sha256 && m_context && EVP_DigestInit_ex2(m_context, m_sha256, nullptr) == 1 &&
               EVP_DigestUpdate(m_context, row.data(), row.size()) == 1 &&
               EVP_DigestFinal_ex(m_context, digest, &size) == 1 && size == sizeof digest;
    }

private:
    EVP_MD* m_sha256;
    EVP_MD_CTX* m_context;
};

/// Adds the row written as `bytes` to `sum`; false when its digest could not be computed.
bool addRowBytes(RowStampSum& sum, const RowBytes& bytes)
{
    thread_local RowDigest sha256;
    unsigned char row[32];
    if (!sha256.digest(bytes, row))
        return false;
    // Added as a number, so the order the rows come in does not matter.
    unsigned carry = 0;
    for (int w = 0; w < 4; ++w) {
        std::uint64_t word = 0;
        for (int i = 0; i < 8; ++i)
            word |= std::uint64_t(row[w * 8 + i]) << (8 * i);
        const std::uint64_t partial = sum.words[w] + word;
        const unsigned overflow = partial < word ? 1 : 0;
        sum.words[w] = partial + carry;
        carry = overflow | (sum.words[w] < partial ? 1 : 0);
    }
    ++sum.rows;
    return true;
}

/// Adds the row of values `argv` to `sum`; false when its digest could not be computed.
bool addRow(RowStampSum& sum, int argc, sqlite3_value** argv)
{
    thread_local RowBytes bytes;
    bytes.clear();
    for (int i = 0; i < argc; ++i)
        bytes.add(argv[i]);
    return addRowBytes(sum, bytes);
}

const char* const NoRowDigest = "row_stamp: no se pudo calcular el resumen de la fila";

void rowStampStep(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    auto* sum = static_cast<RowStampSum*>(sqlite3_aggregate_context(context, sizeof(RowStampSum)));
    if (!sum) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (!addRow(*sum, argc, argv))
        sqlite3_result_error(context, NoRowDigest, -1);
}

void rowStampFinal(sqlite3_context* context)
{
    const auto* sum = static_cast<const RowStampSum*>(sqlite3_aggregate_context(context, 0));
    const RowStampSum none{};
    sqlite3_result_blob(context, sum ? sum : &none, sizeof(RowStampSum), SQLITE_TRANSIENT);
}

/// What key_stamp keeps between rows: the stamp so far and the row just added, when it is short
/// enough to keep (a longer one is simply added again if it comes twice running).
struct KeyStamp {
    RowStampSum sum;
    std::size_t lastSize;
    bool hasLast;
    unsigned char last[256];
};

void keyStampStep(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    auto* stamp = static_cast<KeyStamp*>(sqlite3_aggregate_context(context, sizeof(KeyStamp)));
    if (!stamp) {
        sqlite3_result_error_nomem(context);
        return;
    }
    thread_local RowBytes bytes;
    bytes.clear();
    for (int i = 0; i < argc; ++i)
        bytes.add(argv[i]);
    if (stamp->hasLast && stamp->lastSize == bytes.size() &&
        std::memcmp(stamp->last, bytes.data(), bytes.size()) == 0)
        return;
    if (!addRowBytes(stamp->sum, bytes)) {
        sqlite3_result_error(context, NoRowDigest, -1);
        return;
    }
    stamp->hasLast = bytes.size() <= sizeof stamp->last;
    if (stamp->hasLast) {
        stamp->lastSize = bytes.size();
        std::memcpy(stamp->last, bytes.data(), bytes.size());
    }
}

void keyStampFinal(sqlite3_context* context)
{
    const auto* stamp = static_cast<const KeyStamp*>(sqlite3_aggregate_context(context, 0));
    const RowStampSum none{};
    sqlite3_result_blob(context, stamp ? &stamp->sum : &none, sizeof(RowStampSum), SQLITE_TRANSIENT);
}

// The running stamp of a connection: row_stamp_pass adds to it, row_stamp_taken gives and clears it.
void rowStampPass(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc < 1) {
        sqlite3_result_error(context, "row_stamp_pass: falta el valor", -1);
        return;
    }
    if (!addRow(*static_cast<RowStampSum*>(sqlite3_user_data(context)), argc - 1, argv + 1)) {
        sqlite3_result_error(context, NoRowDigest, -1);
        return;
    }
    sqlite3_result_value(context, argv[0]);
}

void rowStampTaken(sqlite3_context* context, int, sqlite3_value**)
{
    auto* sum = static_cast<RowStampSum*>(sqlite3_user_data(context));
    sqlite3_result_blob(context, sum, sizeof(RowStampSum), SQLITE_TRANSIENT);
    *sum = RowStampSum{};
}

void deleteRowStampSum(void* sum)
{
    delete static_cast<RowStampSum*>(sum);
}

} // namespace

void registerSqlFunctions(const QSqlDatabase& connection)
{
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(DbError::General, QStringLiteral("La conexión no es de SQLite."));
    sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    const int results[] = {
        sqlite3_create_function_v2(db, "amount_sum", 1, flags, nullptr, nullptr, amountSumStep,
                                   amountSumFinal, nullptr),
        sqlite3_create_function_v2(db, "amount_bad", 1, flags, nullptr, amountBad, nullptr, nullptr, nullptr),
        sqlite3_create_function_v2(db, "codigo_control", -1, flags, nullptr, codigoControl, nullptr, nullptr,
                                   nullptr),
        sqlite3_create_function_v2(db, "row_stamp", -1, flags, nullptr, nullptr, rowStampStep, rowStampFinal,
                                   nullptr),
        sqlite3_create_function_v2(db, "key_stamp", -1, flags, nullptr, nullptr, keyStampStep, keyStampFinal,
                                   nullptr),
    };
    for (const int result : results)
        if (result != SQLITE_OK)
            throw DbError(DbError::General, QString::fromUtf8(sqlite3_errstr(result)));
    // Not deterministic: each call adds a row, so the engine must make every call it is asked.
    auto* running = new RowStampSum{};
    int result = sqlite3_create_function_v2(db, "row_stamp_taken", 0, SQLITE_UTF8, running, rowStampTaken,
                                            nullptr, nullptr, deleteRowStampSum);
    if (result == SQLITE_OK)
        result = sqlite3_create_function_v2(db, "row_stamp_pass", -1, SQLITE_UTF8, running, rowStampPass,
                                            nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        throw DbError(DbError::General, QString::fromUtf8(sqlite3_errstr(result)));
    registerSaveFunctions(db);
}

QString codigoControlSql(HostDatabase& db, const QString& table, const QHash<QString, QString>& values,
                         int keyCount)
{
    const QList<ColumnInfo> columns = db.columns(table);
    if (columns.isEmpty() || columns.last().name.compare(QLatin1String("cnumero"), Qt::CaseInsensitive) != 0)
        throw DbError(DbError::General, QStringLiteral("La tabla ") + table +
                                            QStringLiteral(" no termina en su código de control."));
    QStringList types;
    QStringList fields;
    for (qsizetype i = 0; i + 1 < columns.size(); ++i) {
        const QString& type = columns[i].declaredType;
        // The layout travels as one quoted constant of the statement.
        if (type.contains(QLatin1Char('\'')) || type.contains(QLatin1Char(',')) ||
            type.contains(QLatin1Char(':')))
            throw DbError(DbError::General, QStringLiteral("Tipo de columna no admitido: ") + type);
        types.append(type);
        const QString field = values.value(columns[i].name.toLower(), QStringLiteral("NULL"));
        // The server's function takes its fields as texts, each written as the code reads it.
        fields.append(db.onServer() ? QStringLiteral("kova_text(") + field + QLatin1Char(')') : field);
    }
    return QStringLiteral("codigo_control('%1:%2', ").arg(keyCount).arg(types.join(QLatin1Char(','))) +
           fields.join(QStringLiteral(", ")) + QLatin1Char(')');
}

namespace {
/// The values of a row as row_stamp takes them: each one on the file, one text on a server.
QString stampedRow(HostDatabase& db, const QStringList& columns)
{
    const QString list = columns.join(QStringLiteral(", "));
    return db.onServer() ? QStringLiteral("ROW(") + list + QStringLiteral(")::text") : list;
}
} // namespace

QString rowStampSql(HostDatabase& db, const QStringList& columns)
{
    return QStringLiteral("row_stamp(") + stampedRow(db, columns) + QLatin1Char(')');
}

QString rowStampPassSql(HostDatabase& db, const QString& value, const QString& valueType,
                        const QStringList& columns)
{
    // A server gives the value back with the type it is given: that of the column it goes to.
    const QString typed = db.onServer() ? QStringLiteral("CAST(") + value + QStringLiteral(" AS t_") +
                                              valueType.toLower() + QLatin1Char(')')
                                        : value;
    return QStringLiteral("row_stamp_pass(") + typed + QStringLiteral(", ") + stampedRow(db, columns) +
           QLatin1Char(')');
}

namespace {

// The rules the save checks the working tables with and sums the stored amounts by, for
// statements that check or sum a whole table at once. Each reads a value as the driver would
// hand it to the code (a null as an empty text) and answers what that code answers.

QString textOf(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(value)) : QString();
}

/// numericValue of the value's text, in ten-thousandths.
std::optional<std::int64_t> numericUnits(sqlite3_value* value)
{
    const auto* text = sqlite3_value_text(value);
    if (!text)
        return std::nullopt;
    if (const std::optional<std::int64_t> units = plainUnits(text, sqlite3_value_bytes(value)))
        return units;
    const std::optional<Money> money = numericValue(textOf(value));
    return money ? std::optional<std::int64_t>(money->units()) : std::nullopt;
}

void amountTotalStep(sqlite3_context* context, int, sqlite3_value** argv)
{
    auto* total = static_cast<std::uint64_t*>(sqlite3_aggregate_context(context, sizeof(std::uint64_t)));
    if (!total) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (const std::optional<std::int64_t> units = numericUnits(argv[0]))
        *total += std::uint64_t(*units); // wraps as the row-by-row sum of Money would
}

void amountTotalFinal(sqlite3_context* context)
{
    const auto* total = static_cast<const std::uint64_t*>(sqlite3_aggregate_context(context, 0));
    sqlite3_result_int64(context, total ? std::int64_t(*total) : 0);
}

/// The positive and the negative terms of a sum apart: while neither leaves the 64-bit range,
/// no running sum in any order of the terms does, so the total is the same in every order.
struct OrderFreeTotal {
    std::int64_t positive;
    std::int64_t negative;
    bool outOfRange;
};

void orderFreeTotalStep(sqlite3_context* context, int, sqlite3_value** argv)
{
    auto* total = static_cast<OrderFreeTotal*>(sqlite3_aggregate_context(context, sizeof(OrderFreeTotal)));
    if (!total) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const std::optional<std::int64_t> units = numericUnits(argv[0]);
    if (!units || total->outOfRange)
        return;
    std::int64_t& side = *units < 0 ? total->negative : total->positive;
    total->outOfRange = __builtin_add_overflow(side, *units, &side);
}

void orderFreeTotalFinal(sqlite3_context* context)
{
    const auto* total = static_cast<const OrderFreeTotal*>(sqlite3_aggregate_context(context, 0));
    if (!total)
        sqlite3_result_int64(context, 0);
    else if (total->outOfRange)
        sqlite3_result_null(context);
    else
        sqlite3_result_int64(context, total->positive + total->negative);
}

void amountOk(sqlite3_context* context, int, sqlite3_value** argv)
{
    bool ok = true;
    if (const auto* text = sqlite3_value_text(argv[0]); text && !plainUnits(text, sqlite3_value_bytes(argv[0]))) {
        const QString amount = textOf(argv[0]);
        ok = amount.trimmed().isEmpty() || IsNumeric(amount);
    }
    sqlite3_result_int(context, ok ? 1 : 0);
}

void isoDateOk(sqlite3_context* context, int, sqlite3_value** argv)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int size = t ? sqlite3_value_bytes(argv[0]) : 0;
    const auto digit = [t](int at) { return t[at] >= '0' && t[at] <= '9'; };
    bool ok;
    if (size >= 10 && t[4] == '-' && t[7] == '-' && digit(0) && digit(1) && digit(2) && digit(3) && digit(5) &&
        digit(6) && digit(8) && digit(9)) {
        // "yyyy-MM-dd": the first ten characters, as QDate reads them, without building a text.
        const int year = (t[0] - '0') * 1000 + (t[1] - '0') * 100 + (t[2] - '0') * 10 + (t[3] - '0');
        ok = year > 0 && QDate::isValid(year, (t[5] - '0') * 10 + (t[6] - '0'), (t[8] - '0') * 10 + (t[9] - '0'));
    } else {
        ok = QDate::fromString(textOf(argv[0]).left(10), Qt::ISODate).isValid();
    }
    sqlite3_result_int(context, ok ? 1 : 0);
}

/// chars_outside(x, class): whether the text has a character outside an ASCII class such as
/// "A-Za-z0-9", read as GLOB reads its operand (up to a NUL), in one pass.
void charsOutside(sqlite3_context* context, int, sqlite3_value** argv)
{
    const auto* text = sqlite3_value_text(argv[0]);
    const auto* characterClass = sqlite3_value_text(argv[1]);
    if (!text || !characterClass) {
        sqlite3_result_null(context);
        return;
    }
    bool inside[128] = {};
    for (const unsigned char* c = characterClass; *c; ++c) {
        const bool range = c[1] == '-' && c[2];
        for (unsigned v = *c; v <= (range ? c[2] : c[0]); ++v)
            if (v < 128)
                inside[v] = true;
        if (range)
            c += 2;
    }
    bool outside = false;
    // A byte from 0x80 up belongs to a character beyond ASCII, outside the class.
    for (const unsigned char* c = text; *c && !outside; ++c)
        outside = *c >= 128 || !inside[*c];
    sqlite3_result_int(context, outside ? 1 : 0);
}

void registerSaveFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    const int results[] = {
        sqlite3_create_function_v2(db, "amount_total", 1, flags, nullptr, nullptr, amountTotalStep,
                                   amountTotalFinal, nullptr),
        sqlite3_create_function_v2(db, "amount_total_any_order", 1, flags, nullptr, nullptr,
                                   orderFreeTotalStep, orderFreeTotalFinal, nullptr),
        sqlite3_create_function_v2(db, "amount_ok", 1, flags, nullptr, amountOk, nullptr, nullptr, nullptr),
        sqlite3_create_function_v2(db, "iso_date_ok", 1, flags, nullptr, isoDateOk, nullptr, nullptr,
                                   nullptr),
        sqlite3_create_function_v2(db, "chars_outside", 2, flags, nullptr, charsOutside, nullptr, nullptr,
                                   nullptr),
    };
    for (const int result : results)
        if (result != SQLITE_OK)
            throw DbError(DbError::General, QString::fromUtf8(sqlite3_errstr(result)));
}

} // namespace
