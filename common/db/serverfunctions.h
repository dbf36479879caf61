#pragma once

class HostDatabase;

// The functions of sqlfunctions.h on a PostgreSQL server, written in the server's own
// languages so that every statement that calls them reads the same on both engines:
// amount_sum, amount_bad, amount_ok, iso_date_ok, amount_total, amount_total_any_order and
// codigo_control answer exactly what the file's functions answer for the same values.
// row_stamp, row_stamp_pass and row_stamp_taken take each row as one text (see rowStampSql
// and rowStampPassSql); their stamps compare only with stamps of the same server.
// The helpers they use are named kova_*.

/// Creates or replaces the functions when the database does not have this version of them
/// yet, under the writer lock. Throws DbError.
void createServerFunctions(HostDatabase& db);
