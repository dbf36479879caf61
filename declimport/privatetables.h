#pragma once

class HostDatabase;

/// Gives the connection working tables of its own: temporary tables named and keyed as the
/// shared TMPF947PCAB, TMPF947PDET and TMPF947PDETCP, which they hide from every statement of
/// this connection. An import from the command line then neither sees nor disturbs the
/// declaration someone is editing in the window, and another copy importing another
/// declaration at the same time. Throws DbError.
void usePrivateWorkingTables(HostDatabase& db);
