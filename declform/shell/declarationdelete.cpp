#include "declarationdelete.h"

#include "declarationlist.h"
#include "hostdatabase.h"
#include "storeddeclaration.h"

void deleteSavedDeclaration(HostDatabase& db, const DeclarationRow& declaration)
{
    Transaction transaction(db, Transaction::Immediate);
    for (const StoredTablePair& table : StoredTables)
        db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table.saved) + whereKey(),
                   {declaration.ruc, declaration.periodo, declaration.formulario});
    transaction.commit();
}

void deleteSentDeclaration(HostDatabase& db, const DeclarationRow& declaration)
{
    Transaction transaction(db, Transaction::Immediate);
    for (const StoredTablePair& table : StoredTables)
        db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table.history) + whereKey(KeyForm::Sending),
                   {declaration.ruc, declaration.periodo, declaration.formulario, declaration.correl});
    transaction.commit();
}
