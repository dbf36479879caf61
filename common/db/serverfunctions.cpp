#include "serverfunctions.h"

#include "hostdatabase.h"

namespace {

/// Present once the functions below exist; a new version of them takes a new name.
const char* const VersionMark = "kova_functions_2";

// Numbers are read as numericValue reads them (blanks, signs, parentheses, grouping commas,
// four decimals with ties to even, the 64-bit range of ten-thousandths), white space trimmed
// as the code trims it, dates as the code reads them, doubles written as the code writes them,
// texts summed by their Windows-1252 codes as the integrity code sums them.
const char* const Statements[] = {
    R"sql(CREATE OR REPLACE FUNCTION kova_trimmed(t text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT regexp_replace(t, '^[\t\n\u000b\f\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]+|[\t\n\u000b\f\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]+$', '', 'g') $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION kova_number_parts(t text) RETURNS text[] LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    m text[];
    sign text;
BEGIN
    m := regexp_match(t, '^[ \t]*(?:\([ \t]*([0-9.,]*)[ \t]*\)|([-+]?)[ \t]*([0-9.,]*)[ \t]*([-+]?))[ \t]*$');
    IF m IS NULL THEN
        RETURN NULL;
    ELSIF m[1] IS NOT NULL THEN
        sign := '-';
        m := regexp_match(m[1], '^((?:[0-9]+(?:,[0-9]+)*)?)(?:\.([0-9]*))?$');
    ELSIF m[2] <> '' AND m[4] <> '' THEN
        RETURN NULL;
    ELSE
        sign := CASE WHEN m[2] = '-' OR m[4] = '-' THEN '-' ELSE '' END;
        m := regexp_match(m[3], '^((?:[0-9]+(?:,[0-9]+)*)?)(?:\.([0-9]*))?$');
    END IF;
    IF m IS NULL OR (m[1] = '' AND coalesce(m[2], '') = '') THEN
        RETURN NULL;
    END IF;
    RETURN ARRAY[sign, ltrim(replace(m[1], ',', ''), '0'), coalesce(m[2], '')];
END $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION kova_units_of(p text[]) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
SELECT CASE WHEN u BETWEEN -9223372036854775808 AND 9223372036854775807 THEN u END
FROM (SELECT CASE WHEN p[1] = '-' THEN -1 ELSE 1 END *
             (k + CASE WHEN r > '5' OR (r = '5' AND (substr(p[3], 6) ~ '[1-9]' OR k % 2 = 1)) THEN 1 ELSE 0 END) AS u
      FROM (SELECT (p[2] || rpad(left(p[3], 4), 4, '0'))::numeric AS k, substr(p[3], 5, 1) AS r
            WHERE length(p[2]) <= 16) x) y $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION kova_units(t text) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE WHEN t ~ '^-?(?:[0-9]{1,14}(?:\.[0-9]{0,4})?|\.[0-9]{1,4})$' THEN t::numeric * 10000
            ELSE kova_units_of(kova_number_parts(t)) END $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION kova_amount(t text) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE WHEN t IS NULL THEN 0
            ELSE coalesce(kova_units(t), CASE WHEN kova_trimmed(t) = '' THEN 0 ELSE kova_units(kova_trimmed(t)) END) END $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION kova_wrap64(x numeric) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
SELECT ((((x + 9223372036854775808) % 18446744073709551616) + 18446744073709551616) % 18446744073709551616
        - 9223372036854775808)::bigint $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION amount_bad(t text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE WHEN kova_amount(t) IS NULL THEN 1 ELSE 0 END $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION amount_ok(t text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE WHEN t IS NULL OR t ~ '^-?(?:[0-9]{1,14}(?:\.[0-9]{0,4})?|\.[0-9]{1,4})$' OR kova_trimmed(t) = ''
                 OR kova_number_parts(t) IS NOT NULL THEN 1 ELSE 0 END $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION kova_amount_sum_step(s numeric, t text) RETURNS numeric LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    RETURN s + kova_amount(t);
END $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION kova_amount_total_step(s numeric, t text) RETURNS numeric LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    RETURN s + coalesce(kova_units(t), 0);
END $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION kova_amount_sides_step(s numeric[], t text) RETURNS numeric[] LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    u numeric := kova_units(t);
BEGIN
    RETURN CASE WHEN u IS NULL THEN s WHEN u < 0 THEN ARRAY[s[1], s[2] + u] ELSE ARRAY[s[1] + u, s[2]] END;
END $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION kova_amount_sides_final(s numeric[]) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
SELECT CASE WHEN s[1] <= 9223372036854775807 AND s[2] >= -9223372036854775808 THEN (s[1] + s[2])::bigint END $$)sql",
    R"sql(CREATE OR REPLACE AGGREGATE amount_sum(text) (SFUNC = kova_amount_sum_step, STYPE = numeric, INITCOND = '0',
    FINALFUNC = kova_wrap64))sql",
    R"sql(CREATE OR REPLACE AGGREGATE amount_total(text) (SFUNC = kova_amount_total_step, STYPE = numeric, INITCOND = '0',
    FINALFUNC = kova_wrap64))sql",
    R"sql(CREATE OR REPLACE AGGREGATE amount_total_any_order(text) (SFUNC = kova_amount_sides_step, STYPE = numeric[],
    INITCOND = '{0,0}', FINALFUNC = kova_amount_sides_final))sql",
    R"sql(CREATE OR REPLACE FUNCTION kova_date_ok(y integer, m integer, d integer) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT y >= 1 AND m BETWEEN 1 AND 12 AND d >= 1
       AND d <= CASE WHEN m = 2 THEN CASE WHEN (y % 4 = 0 AND y % 100 <> 0) OR y % 400 = 0 THEN 29 ELSE 28 END
                     WHEN m IN (4, 6, 9, 11) THEN 30 ELSE 31 END $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION iso_date_ok(t text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE WHEN left(t, 10) ~ '^[0-9]{4}[!-#%-*,-/:-;?-@\[-\]_{}\u00a1\u00a7\u00ab\u00b6-\u00b7\u00bb\u00bf\u037e\u0387\u055a-\u055f\u0589-\u058a\u05be\u05c0\u05c3\u05c6\u05f3-\u05f4\u0609-\u060a\u060c-\u060d\u061b\u061d-\u061f\u066a-\u066d\u06d4\u0700-\u070d\u07f7-\u07f9\u0830-\u083e\u085e\u0964-\u0965\u0970\u09fd\u0a76\u0af0\u0c77\u0c84\u0df4\u0e4f\u0e5a-\u0e5b\u0f04-\u0f12\u0f14\u0f3a-\u0f3d\u0f85\u0fd0-\u0fd4\u0fd9-\u0fda\u104a-\u104f\u10fb\u1360-\u1368\u1400\u166e\u169b-\u169c\u16eb-\u16ed\u1735-\u1736\u17d4-\u17d6\u17d8-\u17da\u1800-\u180a\u1944-\u1945\u1a1e-\u1a1f\u1aa0-\u1aa6\u1aa8-\u1aad\u1b5a-\u1b60\u1b7d-\u1b7e\u1bfc-\u1bff\u1c3b-\u1c3f\u1c7e-\u1c7f\u1cc0-\u1cc7\u1cd3\u2010-\u2027\u2030-\u2043\u2045-\u2051\u2053-\u205e\u207d-\u207e\u208d-\u208e\u2308-\u230b\u2329-\u232a\u2768-\u2775\u27c5-\u27c6\u27e6-\u27ef\u2983-\u2998\u29d8-\u29db\u29fc-\u29fd\u2cf9-\u2cfc\u2cfe-\u2cff\u2d70\u2e00-\u2e2e\u2e30-\u2e4f\u2e52-\u2e5d\u3001-\u3003\u3008-\u3011\u3014-\u301f\u3030\u303d\u30a0\u30fb\ua4fe-\ua4ff\ua60d-\ua60f\ua673\ua67e\ua6f2-\ua6f7\ua874-\ua877\ua8ce-\ua8cf\ua8f8-\ua8fa\ua8fc\ua92e-\ua92f\ua95f\ua9c1-\ua9cd\ua9de-\ua9df\uaa5c-\uaa5f\uaade-\uaadf\uaaf0-\uaaf1\uabeb\ufd3e-\ufd3f\ufe10-\ufe19\ufe30-\ufe52\ufe54-\ufe61\ufe63\ufe68\ufe6a-\ufe6b\uff01-\uff03\uff05-\uff0a\uff0c-\uff0f\uff1a-\uff1b\uff1f-\uff20\uff3b-\uff3d\uff3f\uff5b\uff5d\uff5f-\uff65][0-9]{2}[!-#%-*,-/:-;?-@\[-\]_{}\u00a1\u00a7\u00ab\u00b6-\u00b7\u00bb\u00bf\u037e\u0387\u055a-\u055f\u0589-\u058a\u05be\u05c0\u05c3\u05c6\u05f3-\u05f4\u0609-\u060a\u060c-\u060d\u061b\u061d-\u061f\u066a-\u066d\u06d4\u0700-\u070d\u07f7-\u07f9\u0830-\u083e\u085e\u0964-\u0965\u0970\u09fd\u0a76\u0af0\u0c77\u0c84\u0df4\u0e4f\u0e5a-\u0e5b\u0f04-\u0f12\u0f14\u0f3a-\u0f3d\u0f85\u0fd0-\u0fd4\u0fd9-\u0fda\u104a-\u104f\u10fb\u1360-\u1368\u1400\u166e\u169b-\u169c\u16eb-\u16ed\u1735-\u1736\u17d4-\u17d6\u17d8-\u17da\u1800-\u180a\u1944-\u1945\u1a1e-\u1a1f\u1aa0-\u1aa6\u1aa8-\u1aad\u1b5a-\u1b60\u1b7d-\u1b7e\u1bfc-\u1bff\u1c3b-\u1c3f\u1c7e-\u1c7f\u1cc0-\u1cc7\u1cd3\u2010-\u2027\u2030-\u2043\u2045-\u2051\u2053-\u205e\u207d-\u207e\u208d-\u208e\u2308-\u230b\u2329-\u232a\u2768-\u2775\u27c5-\u27c6\u27e6-\u27ef\u2983-\u2998\u29d8-\u29db\u29fc-\u29fd\u2cf9-\u2cfc\u2cfe-\u2cff\u2d70\u2e00-\u2e2e\u2e30-\u2e4f\u2e52-\u2e5d\u3001-\u3003\u3008-\u3011\u3014-\u301f\u3030\u303d\u30a0\u30fb\ua4fe-\ua4ff\ua60d-\ua60f\ua673\ua67e\ua6f2-\ua6f7\ua874-\ua877\ua8ce-\ua8cf\ua8f8-\ua8fa\ua8fc\ua92e-\ua92f\ua95f\ua9c1-\ua9cd\ua9de-\ua9df\uaa5c-\uaa5f\uaade-\uaadf\uaaf0-\uaaf1\uabeb\ufd3e-\ufd3f\ufe10-\ufe19\ufe30-\ufe52\ufe54-\ufe61\ufe63\ufe68\ufe6a-\ufe6b\uff01-\uff03\uff05-\uff0a\uff0c-\uff0f\uff1a-\uff1b\uff1f-\uff20\uff3b-\uff3d\uff3f\uff5b\uff5d\uff5f-\uff65][0-9]{2}$'
                 AND kova_date_ok(substr(t, 1, 4)::integer, substr(t, 6, 2)::integer, substr(t, 9, 2)::integer)
            THEN 1 ELSE 0 END $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION kova_date_text(t text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE WHEN t ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}'
                 AND kova_date_ok(substr(t, 1, 4)::integer, substr(t, 6, 2)::integer, substr(t, 9, 2)::integer)
            THEN substr(t, 1, 4) || substr(t, 6, 2) || substr(t, 9, 2)
            WHEN t ~ '^[0-9]{2}/[0-9]{2}/[0-9]{4}'
                 AND kova_date_ok(substr(t, 7, 4)::integer, substr(t, 4, 2)::integer, substr(t, 1, 2)::integer)
            THEN substr(t, 7, 4) || substr(t, 4, 2) || substr(t, 1, 2)
            ELSE '' END $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION kova_text(x text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT x $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION kova_text(x integer) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT x::text $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION kova_text(x bigint) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT x::text $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION kova_text(x double precision) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE
SET extra_float_digits = 1 AS $$
DECLARE
    m text[];
    digits text;
    point integer;
    fixed integer;
    exponent text;
BEGIN
    IF x = 'Infinity' THEN
        RETURN 'inf';
    ELSIF x = '-Infinity' THEN
        RETURN '-inf';
    ELSIF x = 'NaN' THEN
        RETURN 'nan';
    ELSIF x = 0 THEN
        RETURN '0';
    END IF;
    m := regexp_match(x::text, '^(-?)([0-9]+)(?:\.([0-9]+))?(?:e([-+][0-9]+))?$');
    digits := m[2] || coalesce(m[3], '');
    point := length(m[2]) + coalesce(m[4]::integer, 0) - (length(digits) - length(ltrim(digits, '0')));
    digits := rtrim(ltrim(digits, '0'), '0');
    exponent := abs(point - 1)::text;
    exponent := CASE WHEN point - 1 < 0 THEN 'e-' ELSE 'e+' END || CASE WHEN length(exponent) < 2 THEN '0' ELSE '' END || exponent;
    fixed := CASE WHEN point <= 0 THEN 2 - point + length(digits) ELSE greatest(point, length(digits) + 1) END;
    IF point = length(digits) THEN
        fixed := point;
    END IF;
    IF fixed <= length(digits) + (CASE WHEN length(digits) > 1 THEN 1 ELSE 0 END) + length(exponent) THEN
        RETURN m[1] || CASE WHEN point <= 0 THEN '0.' || repeat('0', -point) || digits
                            WHEN point >= length(digits) THEN rpad(digits, point, '0')
                            ELSE left(digits, point) || '.' || substr(digits, point + 1) END;
    END IF;
    RETURN m[1] || left(digits, 1) || CASE WHEN length(digits) > 1 THEN '.' || substr(digits, 2) ELSE '' END || exponent;
END $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION kova_field_text(kind text, v text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT CASE WHEN v IS NULL THEN ''
            WHEN kind = 'N' THEN coalesce(trim_scale(kova_units(v) * 0.0001)::text, '')
            WHEN kind = 'D' THEN kova_date_text(kova_trimmed(v))
            ELSE kova_trimmed(v) END $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION kova_kinds(layout text) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
SELECT string_agg(CASE WHEN t IN ('BYTE', 'INTEGER', 'INT', 'SMALLINT', 'LONG', 'BIGINT', 'COUNTER', 'DOUBLE', 'SINGLE',
                                  'REAL', 'FLOAT', 'CURRENCY', 'NUMERIC', 'DECIMAL') THEN 'N'
                       WHEN t IN ('DATE', 'DATETIME') THEN 'D' ELSE 'T' END, '' ORDER BY i)
FROM unnest(string_to_array(substr(layout, strpos(layout, ':') + 1), ',')) WITH ORDINALITY AS x(t, i) $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION kova_code(keys integer, kinds text, f text[]) RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    a numeric := 0;
    b bigint;
    t text;
    texts text[] := '{}';
BEGIN
    IF length(kinds) <> coalesce(cardinality(f), 0) THEN
        RAISE EXCEPTION 'codigo_control: los campos no corresponden a la tabla';
    END IF;
    FOR i IN 1 .. length(kinds) LOOP
        t := f[i];
        CONTINUE WHEN t IS NULL;
        t := kova_field_text(substr(kinds, i, 1), t);
        IF i <= keys THEN
            a := a + coalesce(CASE WHEN t ~ '^[0-9]{1,14}$' THEN t::numeric * 10000 ELSE kova_units(t) END, 0);
        ELSIF t <> '' THEN
            -- A character beyond the 16-bit range counts as two, neither of the code page.
            texts := texts || CASE WHEN octet_length(t) = length(t) THEN t
                                   ELSE regexp_replace(t, '[\U00010000-\U0010ffff]', '??', 'g') END;
        END IF;
    END LOOP;
    SELECT coalesce(sum(o * CASE WHEN c < 128 OR c BETWEEN 160 AND 255 THEN c
                                 ELSE coalesce(array_position('{8364, 129, 8218, 402, 8222, 8230, 8224, 8225, 710, 8240,
                                     352, 8249, 338, 141, 381, 143, 144, 8216, 8217, 8220, 8221, 8226, 8211, 8212, 732,
                                     8482, 353, 8250, 339, 157, 382, 376}'::integer[], c) + 127, 63) END), 0)
      INTO b
      FROM unnest(texts) AS x(field), unnest(string_to_array(field, NULL)) WITH ORDINALITY AS u(ch, o), ascii(ch) AS c;
    a := kova_wrap64(a);
    a := round(a / 10000) * 10000;
    a := trunc(greatest(-9223372036854775808, least(9223372036854775807, a)) / 10000);
    RETURN lpad((abs(a) % 1000)::text, 3, '0') || lpad((b % 1000)::text, 3, '0');
END $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION codigo_control(layout text, VARIADIC f text[]) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
SELECT kova_code(split_part(layout, ':', 1)::integer, kova_kinds(layout), f) $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION kova_stamp_add(s numeric[], r text) RETURNS numeric[] LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
SELECT ARRAY[s[1] + ('x' || substr(h, 1, 16))::bit(64)::bigint, s[2] + ('x' || substr(h, 17, 16))::bit(64)::bigint,
             s[3] + ('x' || substr(h, 33, 16))::bit(64)::bigint, s[4] + ('x' || substr(h, 49, 16))::bit(64)::bigint,
             s[5] + 1]
FROM (SELECT encode(sha256(convert_to(r, 'UTF8')), 'hex') AS h) x $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION kova_stamp_combine(a numeric[], b numeric[]) RETURNS numeric[] LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
SELECT ARRAY[a[1] + b[1], a[2] + b[2], a[3] + b[3], a[4] + b[4], a[5] + b[5]] $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION kova_stamp_final(s numeric[]) RETURNS bytea LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
SELECT sha256(convert_to(array_to_string(s, ','), 'UTF8')) $$)sql",
    R"sql(CREATE OR REPLACE AGGREGATE row_stamp(text) (SFUNC = kova_stamp_add, STYPE = numeric[], INITCOND = '{0,0,0,0,0}',
    FINALFUNC = kova_stamp_final, COMBINEFUNC = kova_stamp_combine, PARALLEL = SAFE))sql",
    R"sql(CREATE OR REPLACE FUNCTION row_stamp_pass(value anyelement, r text) RETURNS anyelement LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    PERFORM set_config('kova.row_stamp',
                       kova_stamp_add(coalesce(nullif(current_setting('kova.row_stamp', true), ''), '{0,0,0,0,0}')::numeric[],
                                      r)::text,
                       false);
    RETURN value;
END $$)sql",
    R"sql(CREATE OR REPLACE FUNCTION row_stamp_taken() RETURNS bytea LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    s numeric[] := coalesce(nullif(current_setting('kova.row_stamp', true), ''), '{0,0,0,0,0}')::numeric[];
BEGIN
    PERFORM set_config('kova.row_stamp', '', false);
    RETURN kova_stamp_final(s);
END $$)sql",
};

} // namespace

void createServerFunctions(HostDatabase& db)
{
    const QString mark = QStringLiteral("SELECT 1 FROM pg_catalog.pg_proc WHERE proname = ?");
    if (db.exists(mark, {QLatin1String(VersionMark)}))
        return;
    Transaction transaction(db, Transaction::Immediate);
    if (!db.exists(mark, {QLatin1String(VersionMark)})) {
        for (const char* statement : Statements)
            db.execute(QString::fromUtf8(statement));
        db.execute(QStringLiteral("CREATE OR REPLACE FUNCTION ") + QLatin1String(VersionMark) +
                   QStringLiteral("() RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT 1 $$"));
    }
    transaction.commit();
}
