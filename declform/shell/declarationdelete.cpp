/*
 * Deletes a saved or a sent declaration that a chooser listed, turning its row into the stored key
 * that deleteStoredDeclaration takes.
 */
#include "declarationdelete.h"

#include "declarationlist.h"
#include "storeddeclaration.h"

namespace {

StoredDeclaration stored(const DeclarationRow& row, bool sent)
{
    // A saved declaration carries an empty correl; only a sent one names its sending.
    return {{row.ruc, Period::fromStored(row.periodo), row.formulario}, sent, sent ? row.correl : QString()};
}

} // namespace

void deleteSavedDeclaration(HostDatabase& db, const DeclarationRow& declaration)
{
    deleteStoredDeclaration(db, stored(declaration, false));
}

void deleteSentDeclaration(HostDatabase& db, const DeclarationRow& declaration)
{
    deleteStoredDeclaration(db, stored(declaration, true));
}
